#include "app/contingencia.h"

#include "app/contingencia_conf.h"
#include "app/linha_log.h"
#include "document/chave_acesso.h"
#include "platform/arquivo_ini.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "security/assinatura_qrcode.h"

namespace zv {

namespace {

constexpr int kServicoEmOperacao = 107;
constexpr int kSvcEmOperacao = 113;

// What a status query told: the answer, or why there was none.
struct TSituacaoServico {
  bool respondeu = false;
  int cStat = 0;
  std::string texto;  // "cStat-xMotivo", or the transport's failure
};

TSituacaoServico ConsultarStatus(TExecucao& ex, TpcnTipoEmissao forma) {
  TZevuCTe& cte = *ex.componente;
  TGeralConf& geral = cte.Configuracoes.Geral;
  const TpcnTipoEmissao anterior = geral.FormaEmissao();
  TSituacaoServico s;
  geral.SetFormaEmissao(forma);
  try {
    TCTeStatusServico& status = *cte.WebServices->StatusServico;
    status.Processar();
    s.respondeu = true;
    s.cStat = status.cStat;
    s.texto = MontarRetorno(std::to_string(status.cStat), status.xMotivo);
  } catch (const std::exception& e) {
    s.texto = SubstituirTodos(SubstituirTodos(e.what(), "\r", " "), "\n", " ");
  }
  geral.SetFormaEmissao(anterior);
  return s;
}

// The key the document makes under the emission form; empty when it makes none.
std::string ChaveDoDocumento(const TCTe& cte, TpcnTipoEmissao forma,
                             bool comCodigoSorteado = false) {
  const TIde& ide = cte.Ide;
  std::string chave;
  if ((ide.cCT <= 0 && !comCodigoSorteado) ||
      !MontarChaveAcesso(chave, ide.cUF, CodigoEmissaoDaChave(forma), cte.Emit.CNPJ, ide.dhEmi,
                         ide.nCT, ide.serie, TextoParaInteiroDef(ide.modelo, 0), ide.cCT) ||
      chave.size() != 3 + kTamanhoChaveAcesso)
    return {};
  return chave.substr(3);  // without the "NFe" prefix
}

// The check digit of the key the document makes under the emission form; -1 when it makes none.
int DigitoDaChave(const TCTe& cte, TpcnTipoEmissao forma) {
  const std::string chave = ChaveDoDocumento(cte, forma);
  return chave.empty() ? -1 : DVDaChave(chave);
}

// The event layout takes 15 to 255 characters (the EPEC carries the justification).
void ConferirJustificativa(const TConfContingencia& c) {
  const std::size_t tamanho = Utf8Tamanho(Trim(c.Justificativa));
  if (tamanho < 15 || tamanho > 255)
    throw Erro(
        "Contingência sem justificativa válida: informe Justificativa (15 a 255 caracteres) na "
        "seção [Contingencia] do arquivo de configuração");
}

std::string Situacao(const TSituacaoServico& s) {
  return s.respondeu ? s.texto : "sem resposta: " + s.texto;
}

}  // namespace

void LerConfiguracaoContingencia(const TArquivoIni& ini, TConfContingencia& c) {
  const std::string modo = Minusculas(Trim(ini.LerTexto("Contingencia", "Modo", "desligada")));
  if (modo.empty() || modo == "desligada")
    c.Modo = TModoContingencia::mcDesligada;
  else if (modo == "manual")
    c.Modo = TModoContingencia::mcManual;
  else if (modo == "automatica" || modo == "automática")
    c.Modo = TModoContingencia::mcAutomatica;
  else
    c.ErroConfiguracao = "Modo de contingência inválido: \"" + modo +
                         "\" (use desligada, manual ou automatica na seção [Contingencia])";
  c.Justificativa = Trim(ini.LerTexto("Contingencia", "Justificativa", ""));
  const std::string epec = Maiusculas(Trim(ini.LerTexto("Contingencia", "EPEC", "N")));
  if (epec != "S" && epec != "N" && !epec.empty())
    c.ErroConfiguracao = "EPEC inválido na seção [Contingencia]: \"" + epec + "\" (use S ou N)";
  c.EPEC = epec == "S";
  c.SVC = Maiusculas(Trim(ini.LerTexto("Contingencia", "SVC", "")));
  if (c.SVC.rfind("SVC-", 0) == 0) c.SVC = c.SVC.substr(4);
  if (!c.SVC.empty() && c.SVC != "RS" && c.SVC != "SP")
    c.ErroConfiguracao = "SVC inválida na seção [Contingencia]: \"" + c.SVC + "\" (use RS ou SP)";
}

TpcnTipoEmissao SvcDoEstado(const std::string& uf, const std::string& escolha) {
  if (escolha == "RS") return teSVC_RS;
  if (escolha == "SP") return teSVC_SP;
  static const char* const kSvcRs[] = {"AP", "MS", "MT", "PE", "RR", "SP"};
  for (const char* e : kSvcRs)
    if (uf == e) return teSVC_RS;
  return teSVC_SP;
}

std::string NomeDaSvc(TpcnTipoEmissao forma) {
  return forma == teSVC_RS ? "SVC-RS" : "SVC-SP";
}

TpcnTipoEmissao FormaDaChave(const std::string& chave) {
  if (chave.size() != 44) return teNormal;
  switch (chave[34]) {
    case '7':
      return teSVC_RS;
    case '8':
      return teSVC_SP;
    default:
      return teNormal;
  }
}

TEscolhaEmissao EscolherFormaEmissao(TExecucao& ex) {
  const TConfContingencia& c = ex.Contingencia;
  if (!c.ErroConfiguracao.empty()) throw Erro(c.ErroConfiguracao);
  if (c.Modo == TModoContingencia::mcDesligada) return {};
  const std::string uf = ex.componente->Configuracoes.WebServices.UF();
  const TpcnTipoEmissao svc = SvcDoEstado(uf, c.SVC);
  std::string foraDoAr = "contingência declarada pelo operador (Modo=manual)";
  if (c.Modo == TModoContingencia::mcManual) {
    ConferirJustificativa(c);
    if (!c.EPEC) return {svc, foraDoAr, svc};
  } else {
    const TSituacaoServico casa = ConsultarStatus(ex, teNormal);
    if (casa.respondeu && casa.cStat == kServicoEmOperacao) return {};
    foraDoAr = "a SEFAZ autorizadora de " + uf + " não está em operação (" + Situacao(casa) + ")";
    ConferirJustificativa(c);
  }
  const TSituacaoServico contingencia = ConsultarStatus(ex, svc);
  if (contingencia.respondeu &&
      (contingencia.cStat == kSvcEmOperacao || contingencia.cStat == kServicoEmOperacao))
    return {svc, foraDoAr, svc};
  const std::string svcInativa =
      "a " + NomeDaSvc(svc) + " não está ativa para " + uf + " (" + Situacao(contingencia) + ")";
  // The SVC takes the EPEC whether or not it is active for the emission.
  if (c.EPEC) return {teEPECSVC, foraDoAr + " e " + svcInativa, svc};
  throw Erro("Contingência indisponível: " + foraDoAr + " e " + svcInativa +
             ". Nada foi enviado; aguarde o retorno da SEFAZ ou ative EPEC=S na seção "
             "[Contingencia] e emita de novo");
}

void PrepararContingencia(TExecucao& ex, TCTe& cte, TpcnTipoEmissao forma) {
  if (forma == teEPECSVC && (cte.Ide.tpCTe != tcNormal || cte.Ide.modelo != "57"))
    throw Erro(
        "EPEC só é permitido para CT-e normal (tpCTe 0) do modelo 57: este CT-e não pode ser "
        "emitido em contingência agora. Nada foi enviado; aguarde o retorno da SEFAZ");
  // The check digit the caller gave was the normal key's: the new key has its own. A digit that
  // did not match the normal key stays, to be refused as it would have been.
  const int digitoNormal = DigitoDaChave(cte, cte.Ide.tpEmis);
  if (digitoNormal >= 0 && cte.Ide.cDV == digitoNormal) {
    const int digito = DigitoDaChave(cte, forma);
    if (digito >= 0) cte.Ide.cDV = digito;
  }
  cte.Ide.tpEmis = forma;
  cte.Ide.dhCont = 0;
  cte.Ide.xJust.clear();
  cte.AssinaturaQRCode.clear();
  if (forma != teEPECSVC) return;
  // The QR code of a CT-e that has not reached the authority proves its author by the key
  // signed with the certificate that signs the CT-e.
  // A numeric code the writer would draw is drawn now: the key must be known before.
  const std::string chave = ChaveDoDocumento(cte, forma, true);
  if (cte.Ide.cCT <= 0 && !chave.empty()) cte.Ide.cCT = TextoParaInteiroDef(chave.substr(35, 8), 0);
  if (!chave.empty())
    cte.AssinaturaQRCode =
        AssinaturaDaChaveQRCode(chave, *ex.componente->Configuracoes.Certificados.Certificado());
}

std::string AvisoAutorizadoEmContingencia(const TEscolhaEmissao& escolha) {
  if (escolha.forma == teNormal) return {};
  return "Autorizado em contingência na " + NomeDaSvc(escolha.forma) + " (tpEmis " +
         EnumParaCodigo(escolha.forma) + "): " + escolha.motivo;
}

std::string AvisoEPECRegistrado(const TEscolhaEmissao& escolha, const std::string& uf) {
  return "EPEC registrado na " + NomeDaSvc(escolha.svc) +
         ": CT-e emitido em contingência EPEC (tpEmis 4), ainda NÃO autorizado; DACTE de "
         "contingência. Execute /PENDENTES quando a SEFAZ autorizadora de " +
         uf + " voltar: o CT-e deve ser transmitido em até 168 horas (" + escolha.motivo + ")";
}

}  // namespace zv
