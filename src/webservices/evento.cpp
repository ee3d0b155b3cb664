/*
 * Builds, checks, signs and stores one CT-e event. GerarXmlEvento assembles eventoCTe with libxml2
 * from TInfEvento, writing the cancellation group itself and asking any other detail for its own
 * element, then serialises the root on one line. GerarAssinarSalvar runs the key checks, that
 * builder, the detail's own schema, the signature and the eventoCTe schema, in that order. It then
 * keeps the signed text and writes it under a name taken from the event type's suffix.
 * TInfEvento's setters keep the key, cOrgao, the author and the detail consistent with each other.
 */
#include "webservices/evento.h"

#include <libxml/tree.h>

#include <memory>

#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "security/assinatura.h"
#include "security/validacao_schema.h"
#include "security/xml_seguro.h"
#include "webservices/namespaces_fiscais.h"
#include "webservices/parte_de_nome.h"

namespace zv {

namespace {

const xmlChar* X(const std::string& texto) {
  return reinterpret_cast<const xmlChar*>(texto.c_str());
}

// "4.00": two decimals with a point, whatever the process's decimal separator.
std::string Versao(double valor) {
  return SubstituirTodos(FormatarNumero("#0.00", valor), ",", ".");
}

// Children take the parent's namespace, so every field lands in the eventoCTe namespace. The value
// goes in through xmlNodeAddContent, so characters such as & or < are escaped on output rather
// than read as markup.
xmlNode* Campo(xmlNode* pai, const std::string& nome, const std::string& valor) {
  xmlNode* no = xmlNewChild(pai, pai->ns, X(nome), nullptr);
  xmlNodeAddContent(no, X(valor));
  return no;
}

// Only the given node is dumped, with no indentation, so the text carries no XML declaration; the
// buffer is copied out and freed before returning.
std::string Serializar(xmlDoc* doc, xmlNode* no) {
  xmlBuffer* buffer = xmlBufferCreate();
  if (!buffer) throw Erro("Sem memória para gerar o evento");
  xmlNodeDump(buffer, doc, no, 0, 0);
  std::string texto(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return texto;
}

// Empty namespace declarations (any letter case) and line breaks and tabs are not part of the
// event.
std::string LimparXmlEvento(std::string texto) {
  constexpr std::string_view kVazio = " xmlns=\"\"";
  // The search runs on a lowercased copy so any casing of xmlns matches, and it restarts at p
  // because the erase shifts the rest of the text left; e.g. <a XMLNS=""> becomes <a>.
  for (std::size_t p = Minusculas(texto).find(kVazio); p != std::string::npos;
       p = Minusculas(texto).find(kVazio, p)) {
    texto.erase(p, kVazio.size());
  }
  // "\r\n" is removed before a lone "\n" or "\r". Line breaks and tabs inside field values, such
  // as a justification, are removed as well.
  for (std::string_view s : {"\r\n", "\n", "\r", "\t"}) texto = SubstituirTodos(texto, s, "");
  return texto;
}

// An event the authority's schemas refuse is never signed or sent.
void ConferirSchema(const std::string& xml, const std::string& elemento,
                    const std::string& schema) {
  // An empty element name validates the whole text against the schema; otherwise only that element
  // inside it is validated.
  const std::string arquivo = PastaSchemasPadrao() + SeparadorPasta() + schema;
  std::string motivo;
  const bool valido = elemento.empty()
                          ? ValidarContraArquivoSchema(xml, arquivo, motivo)
                          : ValidarElementoContraSchema(xml, elemento, arquivo, motivo);
  if (!valido) throw Erro("Evento rejeitado pelo schema " + schema + ": " + motivo);
}

}  // namespace

std::string DataHoraEvento(TDateTime instante, const std::string& TZD) {
  return FormatarDataHora("yyyy-mm-dd", instante) + "T" + FormatarDataHora("hh:nn:ss", instante) +
         TZD;
}

// cOrgao comes from the raw argument, while chCTe and the author come from the normalised key. A
// later DefinirDocumento replaces the author taken from the key.
void TInfEvento::DefinirChave(const std::string& chave) {
  chCTe = NormalizarChave(chave);
  cOrgao = TextoParaInteiroDef(Utf8Esquerda(chave, 2), 43);
  CNPJCPF = Utf8Meio(chCTe, 6, 14);
}

void TInfEvento::DefinirDocumento(const std::string& documento) {
  CNPJCPF = NormalizarCNPJ(documento);
}

// A null detail, or one whose TipoEvento is 0, leaves tpEvento as it was; a null detail still
// clears the stored one.
void TInfEvento::DefinirDetalhe(std::unique_ptr<TDetEvento> detalhe) {
  if (detalhe && detalhe->TipoEvento() != 0) tpEvento = detalhe->TipoEvento();
  Detalhe = std::move(detalhe);
}

// A cancellation or manifestation type replaces any detail given earlier with an empty one. Any
// other type keeps whatever detail is stored, even one of a different type.
void TInfEvento::DefinirTipo(int tipo) {
  tpEvento = tipo;
  if (tipo == kEventoCancelamento) {
    Detalhe = std::make_unique<TCancelamento>();
  } else if (tipo == 210200 || tipo == 210210 || tipo == 210220 || tipo == 210240) {
    Detalhe = std::make_unique<TManifestacaoDestinatario>(tipo);
  }
}

// E.g. type 110110, a 44-digit key and sequence 1 give "ID110110" + key + "001", which is 55
// characters.
std::string TInfEvento::IdDoEvento() const {
  return "ID" + CompletarZeros(tpEvento, 6) + chCTe + CompletarZeros(nSeqEvento, 3);
}

TEvento::TEvento(CertificadoPtr certificado) : certificado_(std::move(certificado)) {}

void TEvento::DefinirPastaEvento(const std::string& pasta) {
  pastaEvento_ = IncluirBarraFinal(Trim(pasta));
}

void TEvento::DefinirPastaXML(const std::string& pasta) {
  pastaXML_ = IncluirBarraFinal(Trim(pasta));
}

std::string TEvento::GerarXmlEvento() const {
  DocumentoXml doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  if (!doc) throw Erro("Sem memória para gerar o evento");
  // Declared UTF-8 so that accented letters are written as they are, not as references.
  doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
  xmlNode* raiz = xmlNewDocNode(doc.get(), nullptr, X("eventoCTe"), nullptr);
  xmlDocSetRootElement(doc.get(), raiz);
  // The namespace has no prefix, so it is the default one, and children created with raiz->ns are
  // written without a prefix.
  xmlSetNs(raiz, xmlNewNs(raiz, X(std::string(kNamespaceCTe)), nullptr));
  xmlNewProp(raiz, X("versao"), X(Versao(versao)));

  const TInfEvento& i = InfEvento;
  xmlNode* inf = xmlNewChild(raiz, raiz->ns, X("infEvento"), nullptr);
  xmlNewProp(inf, X("Id"), X(i.IdDoEvento()));
  Campo(inf, "cOrgao", std::to_string(i.cOrgao));
  Campo(inf, "tpAmb", std::to_string(i.tpAmb));
  // Eleven digits or fewer make a CPF, twelve or more a CNPJ; an empty document also gives CPF.
  Campo(inf, i.CNPJCPF.size() < 12 ? "CPF" : "CNPJ", i.CNPJCPF);
  Campo(inf, "chCTe", i.chCTe);
  Campo(inf, "dhEvento", DataHoraEvento(i.dhEvento, i.TZD));
  Campo(inf, "tpEvento", std::to_string(i.tpEvento));
  Campo(inf, "nSeqEvento", std::to_string(i.nSeqEvento));
  xmlNode* det = xmlNewChild(inf, raiz->ns, X("detEvento"), nullptr);
  // Without a detail the version is written as 4.00.
  xmlNewProp(det, X("versaoEvento"), X(Versao(i.Detalhe ? i.Detalhe->versaoEvento : 4.0)));

  // The cancellation is written here from the detail's fields. When the detail is missing or is
  // not a TCancelamento, an empty one supplies "Cancelamento", nProt 0 and an empty xJust.
  if (i.tpEvento == kEventoCancelamento) {
    const auto* canc = dynamic_cast<const TCancelamento*>(i.Detalhe.get());
    const TCancelamento vazio;
    if (!canc) canc = &vazio;
    xmlNode* ev = xmlNewChild(det, raiz->ns, X("evCancCTe"), nullptr);
    Campo(ev, "descEvento", canc->descEvento);
    Campo(ev, "nProt", std::to_string(canc->nProt));
    Campo(ev, "xJust", canc->xJust);
  } else if (i.Detalhe) {
    // A detail that returns null, as a manifestation does, leaves detEvento without children.
    if (xmlNode* no = i.Detalhe->GerarNoDetalhe(doc.get())) xmlAddChild(det, no);
  }
  return LimparXmlEvento(Serializar(doc.get(), raiz));
}

// A type with no case here gets an empty suffix, so NomeArquivoEvento is empty and
// GerarAssinarSalvar writes no file for it.
std::string SufixoDoEvento(int tpEvento) {
  switch (tpEvento) {
    case kEventoCartaCorrecao:
      return "-CC";
    case kEventoCancelamento:
      return "-Can";
    case kEventoDesacordo:
      return "-desacordo";
    case kEventoCancDesacordo:
      return "-canc-desacordo";
    case kEventoComprovanteEntrega:
      return "-entrega";
    case kEventoCancComprovanteEntrega:
      return "-canc-entrega";
    case kEventoInsucessoEntrega:
      return "-insucesso";
    case kEventoCancInsucessoEntrega:
      return "-canc-insucesso";
    case kEventoVinculoPagamento:
      return "-vinc-pgto";
    case kEventoCancVinculoPagamento:
      return "-canc-vinc-pgto";
    case kEventoEPEC:
      return "-epec";
    default:
      return {};
  }
}

std::string TEvento::NomeArquivoEvento() const {
  const std::string sufixo = SufixoDoEvento(InfEvento.tpEvento);
  // The sequence is not zero-padded: sequence 2 of a correction letter gives key + "-2-CC.xml".
  if (sufixo.empty()) return {};
  return ParteDeNomeArquivo(InfEvento.chCTe, "A chave") + "-" +
         std::to_string(InfEvento.nSeqEvento) + sufixo + ".xml";
}

void TEvento::GerarAssinarSalvar(std::string& xmlAssinado) {
  if (!certificado_) throw Erro("Certificado Digital nao encontrado!");
  // Nothing is built or signed for a key that cannot be one; path characters keep their own
  // refusal.
  ParteDeNomeArquivo(InfEvento.chCTe, "A chave");
  ChaveConferida(InfEvento.chCTe);
  const std::string xml = GerarXmlEvento();
  const std::string elemento = InfEvento.Detalhe ? InfEvento.Detalhe->ElementoValidado() : "";
  // Only details that name an element are checked, both here and after signing: the field-built
  // delivery, withdrawal and payment details and EPEC. The cancellation, correction letter,
  // disagreement and manifestations go unchecked.
  if (!elemento.empty()) ConferirSchema(xml, elemento, elemento + "_v4.00.xsd");
  xmlAssinado = AssinarDocumento(TVarianteAssinatura::vaGeral, xml, *certificado_);
  if (!elemento.empty()) ConferirSchema(xmlAssinado, "", "eventoCTe_v4.00.xsd");
  // This is stored before the file name is chosen, so XmlAssinado holds the signed text even when
  // no file is written.
  xmlAssinado_ = xmlAssinado;

  const std::string nome = NomeArquivoEvento();
  if (nome.empty()) return;
  // An empty folder leaves the bare name, which is a relative path.
  if (!pastaEvento_.empty()) ForcarPastas(pastaEvento_);
  const std::string caminho = pastaEvento_ + nome;
  AfastarArquivoExistente(caminho, ".xml");
  GravarArquivo(caminho, ComQuebrasCRLF(xmlAssinado));
}

}  // namespace zv
