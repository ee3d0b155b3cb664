/*
 * Voids a range of CT-e numbers. DefinirJustificativa cleans and checks the reason text and must
 * run before the request is built, since MontarMensagem sends whatever justificativa_ holds. The
 * request takes the environment and state code from the configuration and the range fields from
 * the inputs. It is signed and the signed text becomes the message as is. Processar replaces a
 * transport failure by a fixed explanation only when no address was resolved. The answer is read
 * into the shared return fields, the receipt time and the protocol.
 */
#include "webservices/cte_inutilizacao.h"

#include <map>

#include "platform/erro.h"
#include "platform/texto.h"
#include "security/assinatura.h"
#include "webservices/inut_cte.h"
#include "webservices/ret_inut_cte.h"

namespace zv {

namespace {

constexpr TServicoSoap kInutilizacao = {
    .status = TStatusWS::swInutilizacao,
    .endereco = std::nullopt,
    .envelope = teSoap12Cabecalho,
    .declaracao = "",
    .caminhoNamespace = "/cte/wsdl/CteInutilizacao",
    .caminhoAcao = "/cte/wsdl/CteInutilizacao/cteInutilizacaoCT",
    .elementoResultado = "cteInutilizacaoCTResult",
    .resultadoEntreTags = false,
    .prefixoErro = "",
};

// Compared with the length of the cleaned text, not the text as typed.
constexpr std::size_t kMinimoJustificativa = 15;

// Maps single characters to their replacements: the five XML special characters to entities, and
// accented Portuguese letters to their plain letters. Characters not in the map are kept.
const std::map<std::string, std::string>& Substituicoes() {
  static const std::map<std::string, std::string> tabela = {
      {"\"", "&quot;"}, {"&", "&amp;"}, {"'", "&#39;"}, {"<", "&lt;"}, {">", "&gt;"}, {"À", "A"},
      {"Á", "A"},       {"Â", "A"},     {"Ã", "A"},     {"Ç", "C"},    {"É", "E"},    {"Ê", "E"},
      {"Í", "I"},       {"Ó", "O"},     {"Ô", "O"},     {"Õ", "O"},    {"Ú", "U"},    {"Û", "U"},
      {"Ü", "U"},       {"à", "a"},     {"á", "a"},     {"â", "a"},    {"ã", "a"},    {"ç", "c"},
      {"é", "e"},       {"ê", "e"},     {"í", "i"},     {"ó", "o"},    {"ô", "o"},    {"õ", "o"},
      {"ú", "u"},       {"û", "u"},     {"ü", "u"},
  };
  return tabela;
}

}  // namespace

std::string LimparJustificativaInutilizacao(const std::string& texto) {
  std::string limpo, anterior;
  // The text is walked one UTF-8 character at a time, so multibyte accented letters match the map
  // keys as whole characters.
  for (const std::string& c : Utf8Caracteres(texto)) {
    // A space is added only when the previous character was not a space, which collapses runs. For
    // example, "a  &  b" becomes "a &amp; b". Only the plain space is collapsed; tabs and other
    // whitespace pass through.
    if (c == " ") {
      if (anterior != " ") limpo += c;
    } else if (const auto s = Substituicoes().find(c); s != Substituicoes().end()) {
      limpo += s->second;
    } else {
      limpo += c;
    }
    anterior = c;
  }
  // Trim removes the single leading or trailing space left after collapsing.
  return Trim(limpo);
}

void TCTeInutilizacao::DefinirJustificativa(const std::string& texto) {
  if (Trim(texto).empty())
    throw Erro(
        "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal "
        "Eletronica");
  const std::string limpo = LimparJustificativaInutilizacao(texto);
  // Entities count at their full length. For example, "&&&" cleans to "&amp;&amp;&amp;", which is
  // 15 characters long and passes the minimum.
  if (Utf8Tamanho(limpo) < kMinimoJustificativa)
    throw Erro(
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve "
        "ter no minimo 15 caracteres");
  // It is stored only after both checks pass, so a refused call keeps the previous justification.
  justificativa_ = limpo;
}

const TServicoSoap* TCTeInutilizacao::Servico() const {
  return &kInutilizacao;
}

void TCTeInutilizacao::MontarMensagem() {
  TinutCTe pedido;
  pedido.schema = TsPL300;
  pedido.tpAmb = FConfiguracoes.AmbienteCodigo() == 1 ? taProducao : taHomologacao;
  // The state code comes from the configuration, not from an input of this class.
  pedido.cUF = FConfiguracoes.UFCodigo();
  pedido.ano = Ano;
  pedido.CNPJ = CNPJ;
  pedido.modelo = Modelo;
  pedido.serie = Serie;
  pedido.nNFIni = NumeroInicial;
  pedido.nNFFin = NumeroFinal;
  pedido.xJust = justificativa_;
  pedido.MontarXml();

  // Unlike the cancellation, the signed text is not checked against the schema before it becomes
  // the message.
  FDadosMsg = AssinarDocumento(TVarianteAssinatura::vaCTe, pedido.Gerador.ArquivoFormatoXML,
                               *FConfiguracoes.CertificadoCliente());
}

std::string TCTeInutilizacao::NomeArquivoPedido() {
  // ParteDeNome runs on the ID for both names, so an ID it refuses stops file naming.
  return Carimbo() + "-" + ParteDeNome(ID, "O identificador") + "-ped-inu.xml";
}

std::string TCTeInutilizacao::NomeArquivoResposta() {
  return Carimbo() + "-" + ParteDeNome(ID, "O identificador") + "-inu.xml";
}

void TCTeInutilizacao::LerResposta() {
  TRetInutCTe retorno;
  retorno.InterpretarXml(FRetWS);
  static_cast<TCamposRetorno&>(*this) = retorno;
  dhRecbto = retorno.dhRecbto;
  Protocolo = retorno.nProt;
  FMsg = xMotivo;
}

bool TCTeInutilizacao::Processar() {
  TWebServicesBase::Processar();
  // Layout 4.00 dropped the number-voiding web service: no authority has an address for it, and
  // pointing the user at the configuration would send them after a setting that cannot help.
  try {
    Executar();
  } catch (const std::exception&) {
    // When an address was resolved, the original exception propagates unchanged; only an empty
    // FURL gets the fixed explanation.
    if (!Trim(FURL).empty()) throw;
    throw Erro(
        "O CT-e versão 4.00 não tem serviço de inutilização de numeração: nenhuma SEFAZ recebe "
        "este pedido (o pedido assinado fica na pasta PathSalvar)");
  }
  // Only cStat 102 returns true.
  return cStat == 102;
}

}  // namespace zv
