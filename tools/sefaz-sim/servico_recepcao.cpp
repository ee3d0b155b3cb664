// Synchronous reception of one CT-e (gzip + Base64 of the signed CT-e -> retCTe).
#include <ctime>

#include "autorizador.h"
#include "chave_cte.h"
#include "datas.h"
#include "descompactacao.h"
#include "documento_xml.h"
#include "identificacao.h"
#include "platform/texto.h"
#include "regras_complemento.h"
#include "regras_partes.h"
#include "regras_reforma.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

namespace {

// The message limit of the manual; the inflated CT-e gets some room above it.
constexpr std::size_t kLimiteMensagem = 512 * 1024;
// The inflated CT-e may reach 4 × 512 KiB = 2 MiB while decompressing; the 512 KiB message limit
// is then checked on the inflated text.
constexpr std::size_t kLimiteCTe = 4 * kLimiteMensagem;

const char* const kNomeHomologacao = "CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Trimmed text of the named child of ide.
std::string CampoDoIde(xmlNodePtr ide, const char* nome) {
  return Trim(TextoDoFilho(ide, nome));
}

// The key the document's fields make: state, year and month of issue, issuer, model, series,
// number, emission form, numeric code and check digit.
std::string ChaveDosCampos(xmlNodePtr ide, xmlNodePtr emit) {
  // Returns an empty string on malformed fields. A CPF issuer is padded with "000" to the CNPJ's
  // 14 digits. For example, dhEmi "2025-03-..." gives "2503", serie "1" gives "001", and nCT "123"
  // gives "000000123".
  const std::string dhEmi = CampoDoIde(ide, "dhEmi");
  const std::string cnpj = TextoDoFilho(emit, "CNPJ");
  const std::string emitente = cnpj.empty() ? "000" + TextoDoFilho(emit, "CPF") : cnpj;
  const std::string serie = CampoDoIde(ide, "serie");
  const std::string nCT = CampoDoIde(ide, "nCT");
  if (dhEmi.size() < 7 || !TodosOsDigitos(serie) || !TodosOsDigitos(nCT) || serie.empty() ||
      nCT.empty() || serie.size() > 3 || nCT.size() > 9) {
    return {};
  }
  return CampoDoIde(ide, "cUF") + dhEmi.substr(2, 2) + dhEmi.substr(5, 2) + emitente +
         CampoDoIde(ide, "mod") + ComZeros(std::stoll(serie), 3) + ComZeros(std::stoll(nCT), 9) +
         CampoDoIde(ide, "tpEmis") + CampoDoIde(ide, "cCT") + CampoDoIde(ide, "cDV");
}

// The declaration, when there is one, must not name another encoding.
bool CodificacaoDeclaradaUtf8(const std::string& xml) {
  // Text with no XML declaration is accepted.
  if (xml.rfind("<?xml", 0) != 0) return true;
  const std::string declaracao = xml.substr(0, xml.find("?>"));
  const auto pos = declaracao.find("encoding=");
  // A declaration without encoding is accepted; pos + 10 ensures the quote character and the start
  // of the value lie inside the declaration.
  if (pos == std::string::npos || pos + 10 > declaracao.size()) return true;
  const char aspas = declaracao[pos + 9];
  const auto fim = declaracao.find(aspas, pos + 10);
  // The comparison ignores case, so encoding="utf-8" passes.
  return IguaisSemCaixa(declaracao.substr(pos + 10, fim - pos - 10), "UTF-8");
}

// Each party group that is present must carry the homologation name, each with its own rejection
// code; absent groups pass.
void ConferirNomesDeHomologacao(xmlNodePtr infCte) {
  const struct {
    const char* grupo;
    CodigoStatus codigo;
  } partes[] = {{"rem", csRazaoRemetente},
                {"exped", csRazaoExpedidor},
                {"receb", csRazaoRecebedor},
                {"dest", csRazaoDestinatario}};
  for (const auto& p : partes) {
    xmlNodePtr grupo = Filho(infCte, p.grupo);
    if (grupo && TextoDoFilho(grupo, "xNome") != kNomeHomologacao) Rejeitar(p.codigo);
  }
}

}  // namespace

// cUF starts as the destination's, and the answer uses whatever value it holds when the try ends,
// authorised or rejected.
std::string Autorizador::Recepcao(const Requisicao& r, xmlNodePtr dados) {
  const std::time_t agora = AgoraDaAutoridade();
  std::string cUF = r.destino.cUF;
  try {
    std::string xml;
    // Each failing case relies on Rejeitar not returning, so no case falls into the next.
    switch (AbrirMensagemCompactada(TextoDireto(dados), kLimiteCTe, xml)) {
      case ResultadoDescompactacao::Invalido:
        Rejeitar(csFalhaDescompactacao);
      case ResultadoDescompactacao::Excedido:
        Rejeitar(csTamanhoExcedido);
      case ResultadoDescompactacao::Ok:
        break;
    }
    if (xml.size() > kLimiteMensagem) Rejeitar(csTamanhoExcedido);
    if (!Utf8Valido(xml)) Rejeitar(csCodificacaoNaoUtf8);
    if (!CodificacaoDeclaradaUtf8(xml)) Rejeitar(csCodificacaoNaoUtf8);
    std::string erro;
    const DocumentoXml cte = LerXml(xml, false, &erro);
    if (!cte) Rejeitar(csXmlMalFormado, "[" + erro + "]");
    xmlNodePtr infCte = Filho(Raiz(cte), "infCte");
    xmlNodePtr ide = Filho(infCte, "ide");
    xmlNodePtr emit = Filho(infCte, "emit");
    const std::string cUFDoCTe = CampoDoIde(ide, "cUF");
    // The CT-e's own cUF replaces the destination's only when it is a valid state code; this is
    // checked before contingency and the forced rejection, so those answers name it.
    if (cUFDoCTe.size() == 2 && TodosOsDigitos(cUFDoCTe) && CodigoUFValido(std::stoi(cUFDoCTe))) {
      cUF = cUFDoCTe;
    }
    // "1" is normal authorisation. Any other value becomes the protocol's first digit and requires
    // the SVC number check.
    const std::string tipoAutorizador =
        ConferirRecepcaoContingencia(r.destino.cUF, cUF, CampoDoIde(ide, "tpEmis"), ide);
    if (r.rejeicaoForcada) Rejeitar(r.rejeicaoForcada);

    // Form: the CT-e against its schema, then the modal's part against the modal's schema.
    if (!validacao_.ValidarSchema(xml, "cte_v4.00.xsd", erro)) {
      Rejeitar(csFalhaSchema, "[" + erro + "]");
    }
    if (CampoDoIde(ide, "modal") == "01" && !validacao_.ValidarModalRodoviario(xml, erro)) {
      Rejeitar(csFalhaSchemaModal, "[" + erro + "]");
    }

    // Signature, then who sent it.
    const std::string id = Atributo(infCte, "Id");
    ConferirAssinatura(xml, id);
    const std::string cnpjEmitente = TextoDoFilho(emit, "CNPJ");
    if (r.cnpjCliente.empty()) Rejeitar(csCertificadoTransmissorSemCnpj);
    // A CPF issuer skips the root comparison but still needs a certificate carrying a CNPJ.
    if (!cnpjEmitente.empty() && cnpjEmitente.substr(0, 8) != r.cnpjCliente.substr(0, 8)) {
      Rejeitar(csCnpjBaseDifereCertificado);
    }

    // Business rules.
    if (CampoDoIde(ide, "tpAmb") != "2") Rejeitar(csAmbienteDiverge);
    if (PosteriorA(CampoDoIde(ide, "dhEmi"), agora)) Rejeitar(csEmissaoPosterior);
    ConferirNomesDeHomologacao(infCte);
    ConferirPartesEDocumentos(infCte);
    ConferirReforma(infCte);
    const std::string chave = ChaveDosCampos(ide, emit);
    // The Id must be "CTe" plus the 44-digit key, 47 characters in total; an empty key from
    // ChaveDosCampos fails here, so chave.back() below is never taken on an empty key.
    if (id.size() != 47 || id.substr(0, 3) != "CTe" || id.substr(3) != chave) {
      Rejeitar(csErroCampoId);
    }
    if (DigitoDaChave(chave) != chave.back() - '0') Rejeitar(csDigitoVerificadorInvalido);

    // The lock covers everything from the duplicate check through both writes.
    const auto trava = base_.Travar();
    if (base_.CTeExiste(chave)) {
      Protocolo anterior;
      LerProtocolo(base_.LerProtCTe(chave), anterior);
      Rejeitar(csDuplicidadeCTe,
               "[nProt:" + anterior.nProt + "][dhAut: " + anterior.dhRecbto + "]");
    }
    if (tipoAutorizador != "1") ConferirNumeroNaSvc(chave);
    // The signer's certificate is passed for comparison with the EPEC's author.
    ConferirCTeDoEPEC(chave, infCte,
                      Trim(TextoDe(Descendente(Filho(Raiz(cte), "Signature"), "X509Certificate"))));
    std::tm hoje{};
    localtime_r(&agora, &hoje);
    ConferirComplemento(infCte, base_, 1900 + hoje.tm_year);
    Protocolo p;
    p.tpAmb = "2";
    p.chCTe = chave;
    p.dhRecbto = DataHoraSefaz(agora);
    p.nProt = base_.NovoProtocolo(cUF, 1900 + hoje.tm_year);
    p.nProt.replace(0, 1, tipoAutorizador);
    // digVal is the signature's DigestValue.
    p.digVal = Trim(TextoDe(Descendente(Filho(Raiz(cte), "Signature"), "DigestValue")));
    p.cStat = csAutorizado;
    p.xMotivo = MotivoDoCodigo(csAutorizado);
    const std::string protCTe = XmlProtCTe(p);
    // After storing, the issuer is added to the registry, so later Cadastro queries find it.
    base_.GravarCTe(chave, xml, protCTe);
    Contribuinte emitente;
    emitente.CNPJ = cnpjEmitente;
    emitente.CPF = cnpjEmitente.empty() ? TextoDoFilho(emit, "CPF") : "";
    emitente.IE = TextoDoFilho(emit, "IE");
    emitente.UF = TextoDoFilho(Filho(emit, "enderEmit"), "UF");
    emitente.xNome = TextoDoFilho(emit, "xNome");
    base_.GravarContribuinte(emitente);
    return XmlRetCTe("2", cUF, csAutorizado, p.xMotivo, protCTe);
  } catch (const Rejeicao& j) {
    return XmlRetCTe("2", cUF, j.cStat, j.xMotivo);
  }
}

}  // namespace zv::sim
