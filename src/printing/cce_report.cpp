// The printed correction letter (DACCe): its run and the two connections of the letter itself,
// the event's answer and the corrections with the schema's description of each group and field.
#include "platform/erro.h"
#include "printing/arquivos_pdf.h"
#include "printing/cte_report.h"
#include "security/util_schema.h"
#include "security/validacao_schema.h"

namespace zv {

namespace {

// Where the descriptions of the corrected groups and fields are looked up.
constexpr const char* kMascarasSchemas = "cteTiposBasico*.xsd;cteModalRodoviario*.xsd";

// The conditions of use as the letter prints them, one line per clause.
constexpr const char* kCondicoesDeUso =
    "A Carta de Correcao e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica permitida "
    "a utilizacao de carta de\r\n"
    "correcao,  para regularizacao de erro ocorrido na emissao de documentos fiscais relativos a "
    "prestacao de servico de\r\n"
    "transporte, desde que o erro nao esteja relacionado com:\r\n"
    "    I - as variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, "
    "diferenca de preco,\r\n"
    "        quantidade, valor da prestacao;\r\n"
    "   II - a correcao de dados cadastrais que implique mudanca do emitente, tomador, remetente "
    "ou do destinatario;\r\n"
    "  III - a data de emissao ou de saida.";

}  // namespace

bool TdmCTeReport::ExecutarDACCe(const std::string& projeto, const std::string& pastaPdf,
                                 const std::string& logotipo) {
  if (!DACCe || !DocumentoDACCe) throw Erro("Nenhuma carta de correção informada para a impressão");
  const TCTe& cte = *DocumentoDACCe;
  ArquivoPDF = NomePdfDACCe(pastaPdf, cte.infCTe.ID, DACCe->EventoRetorno.nSeqEvento);
  Logotipo = logotipo;
  Renderizar(projeto, "rDACCe", cte.infCTe.ID);
  return true;
}

void TdmCTeReport::rvccCTe_eventoGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("nSeqEvento", TTipoColuna::Texto, 2);
  c.DefinirColuna("nProt", TTipoColuna::Texto, 20);
  c.DefinirColuna("xCondUso", TTipoColuna::Texto, 999);
}

void TdmCTeReport::rvccCTe_eventoGetRow(TConexaoPersonalizada& c) {
  if (!DACCe) {
    for (int i = 0; i < 3; ++i) c.EscreverTexto("");
    return;
  }
  c.EscreverTexto(std::to_string(DACCe->EventoRetorno.nSeqEvento));
  c.EscreverTexto(DACCe->TextoProtocolo());
  c.EscreverTexto(kCondicoesDeUso);
}

void TdmCTeReport::rvccCTe_detOpen(TConexaoPersonalizada& c) {
  correcoes_.clear();
  if (DACCe) correcoes_ = DACCe->RelerCorrecoes();
  c.DefinirLinhas(static_cast<int>(correcoes_.size()));
}

void TdmCTeReport::rvccCTe_detGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("grupoAlterado", TTipoColuna::Texto, 20);
  c.DefinirColuna("descGrupo", TTipoColuna::Texto, 999);
  c.DefinirColuna("campoAlterado", TTipoColuna::Texto, 20);
  c.DefinirColuna("descCampo", TTipoColuna::Texto, 999);
  c.DefinirColuna("valorAlterado", TTipoColuna::Texto, 500);
  c.DefinirColuna("nroItemAlterado", TTipoColuna::Texto, 2);
}

void TdmCTeReport::rvccCTe_detGetRow(TConexaoPersonalizada& c) {
  const auto i = static_cast<std::size_t>(c.LinhaAtual());
  if (!DACCe || i >= correcoes_.size()) {
    for (int k = 0; k < 6; ++k) c.EscreverTexto("");
    return;
  }
  const TevCCeCTe& item = correcoes_[i];
  TUtilSchema schemas(PastaSchemasPadrao());
  const std::vector<std::string> descricao =
      schemas.DescricaoGrupoCampo(item.grupoAlterado, item.campoAlterado, kMascarasSchemas);
  c.EscreverTexto(item.grupoAlterado);
  c.EscreverTexto(descricao.size() > 0 ? descricao[0] : "");
  c.EscreverTexto(item.campoAlterado);
  c.EscreverTexto(descricao.size() > 1 ? descricao[1] : "");
  c.EscreverTexto(item.valorAlterado);
  c.EscreverTexto(item.nroItemAlterado);
}

}  // namespace zv
