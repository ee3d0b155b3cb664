/*
 * Converts the CT-e enumerations to and from their XML codes, and to DACTE descriptions, by
 * walking small constant tables. Three function templates do all the work: ParaCodigo and
 * ParaMembro scan a table of code and member pairs, and ParaDescricao scans a table of member and
 * text pairs. Each public overload only binds one enumeration to its table. The two pair scans
 * read the whole table and keep the last match, while the description scan returns on the first.
 * Where an enumeration has no table for a direction it has no overload for it either;
 * TpcteFormaPagamento, for instance, has none for writing.
 */
#include "document/conversao.h"

#include <span>

#include "platform/texto.h"

namespace zv {

namespace {

template <class E>
struct Par {
  // When reading, the code is compared through IguaisSemCaixa.
  const char* codigo;
  E membro;
};

// The whole table is walked, so with repeated members or codes the last pair wins.
template <class E>
std::string ParaCodigo(std::span<const Par<E>> tabela, E membro) {
  // Stays empty for a member with no pair, which is why tmNull and mdMultimudal write no code.
  std::string resultado;
  for (const auto& par : tabela)
    if (par.membro == membro) resultado = par.codigo;
  return resultado;
}

template <class E>
E ParaMembro(std::span<const Par<E>> tabela, bool& ok, std::string_view codigo) {
  // A pointer into the table keeps the match past the loop; the last matching pair wins.
  const Par<E>* achado = nullptr;
  for (const auto& par : tabela)
    if (IguaisSemCaixa(codigo, par.codigo)) achado = &par;
  ok = achado != nullptr;
  // front() needs a non-empty table, which every table here is. On failure the caller gets the
  // first member and must check ok.
  return ok ? achado->membro : tabela.front().membro;
}

template <class E>
struct Descricao {
  E membro;
  const char* texto;
};

template <class E>
std::string ParaDescricao(std::span<const Descricao<E>> tabela, E membro) {
  // Unlike the pair scans, this one returns the first matching entry.
  for (const auto& d : tabela)
    if (d.membro == membro) return d.texto;
  // A member outside the table gets an empty text, the same as tmNull's own entry gives.
  return {};
}

constexpr Par<TpcnTipoAmbiente> kAmbiente[] = {{"1", taProducao}, {"2", taHomologacao}};
constexpr Par<TpcnTipoImpressao> kImpressao[] = {{"1", tiRetrato}, {"2", tiPaisagem}};
// Reading a code that has no pair here sets ok to false and yields teNormal.
constexpr Par<TpcnTipoEmissao> kEmissao[] = {
    {"1", teNormal}, {"4", teEPECSVC}, {"5", teContingencia}, {"7", teSVC_RS}, {"8", teSVC_SP}};
constexpr Par<TpcnProcessoEmissao> kProcesso[] = {{"0", peAplicativoContribuinte},
                                                  {"1", peAvulsaFisco},
                                                  {"2", peAvulsaContribuinte},
                                                  {"3", peContribuinteAplicativoFisco}};
constexpr Par<TpcteTipoCTe> kTipoCTe[] = {
    {"0", tcNormal}, {"1", tcComplemento}, {"2", tcAnulacao}, {"3", tcSubstituto}};
// The codes have two digits, so "1" does not read as mdRodoviario. mdMultimudal has no pair and
// writes as empty.
constexpr Par<TpcteModal> kModal[] = {{"01", mdRodoviario},
                                      {"02", mdAereo},
                                      {"03", mdAquaviario},
                                      {"04", mdFerroviario},
                                      {"05", mdDutoviario}};
constexpr Par<TpcteTipoServico> kServico[] = {
    {"0", tsNormal}, {"1", tsSubcontratacao}, {"2", tsRedespacho}, {"3", tsIntermediario}};
// tmNull has no pair, so it writes as empty, and a failed read falls back to tmRemetente.
constexpr Par<TpcteTomador> kTomador[] = {{"0", tmRemetente},
                                          {"1", tmExpedidor},
                                          {"2", tmRecebedor},
                                          {"3", tmDestinatario},
                                          {"4", tmOutros}};
constexpr Par<TpcteRetira> kRetira[] = {{"0", rtSim}, {"1", rtNao}};
// Used only by CodigoParaTpcteFormaPagamento; there is no writing overload for it.
constexpr Par<TpcteFormaPagamento> kFormaPagamento[] = {
    {"0", fpPago}, {"1", fpAPagar}, {"2", fpOutros}};
// Used only for writing, like kUnidMed.
constexpr Par<TpcteRspSeg> kRspSeg[] = {{"0", rsRemetente},   {"1", rsExpedidor},
                                        {"2", rsRecebedor},   {"3", rsDestinatario},
                                        {"4", rsEmitenteCTe}, {"5", rsTomadorServico}};
// Each code is the member's ordinal in two digits.
constexpr Par<UnidMed> kUnidMed[] = {
    {"00", uM3}, {"01", uKG}, {"02", uTON}, {"03", uUNIDADE}, {"04", uLITROS}};

// Writing knows every situation with a code; reading accepts fewer, and "90" reads as the
// other-state situation because its pair comes last.
constexpr Par<TpcnCSTIcms> kCSTEscrita[] = {
    {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30},       {"40", cst40},
    {"41", cst41}, {"50", cst50}, {"51", cst51}, {"60", cst60},       {"70", cst70},
    {"80", cst80}, {"81", cst81}, {"90", cst90}, {"90", cst90OutraUF}};
// Without "80" and "81", those codes fail to read, giving ok false and cst00. The repeated "90"
// reads as cst90OutraUF because its pair is last.
constexpr Par<TpcnCSTIcms> kCSTLeitura[] = {{"00", cst00}, {"10", cst10}, {"20", cst20},
                                            {"30", cst30}, {"40", cst40}, {"41", cst41},
                                            {"50", cst50}, {"51", cst51}, {"60", cst60},
                                            {"70", cst70}, {"90", cst90}, {"90", cst90OutraUF}};

constexpr Descricao<TpcteTipoCTe> kDescTipoCTe[] = {{tcNormal, "CT-e Normal"},
                                                    {tcComplemento, "Complementar de Valores"},
                                                    {tcAnulacao, "CT-e de Anulação"},
                                                    {tcSubstituto, "CT-e Substituto"}};
// mdMultimudal has a description even though it has no code.
constexpr Descricao<TpcteModal> kDescModal[] = {
    {mdRodoviario, "Rodoviário"},   {mdAereo, "Aéreo"},           {mdAquaviario, "Aquaviário"},
    {mdFerroviario, "Ferroviário"}, {mdDutoviario, "Dutoviário"}, {mdMultimudal, "Multimodal"}};
constexpr Descricao<TpcteTipoServico> kDescServico[] = {{tsNormal, "Normal"},
                                                        {tsSubcontratacao, "Subcontratação"},
                                                        {tsRedespacho, "Redespacho"},
                                                        {tsIntermediario, "Intermediário"}};
// tmNull's entry gives the same empty text that an absent member would.
constexpr Descricao<TpcteTomador> kDescTomador[] = {{tmNull, ""},
                                                    {tmRemetente, "Remetente"},
                                                    {tmExpedidor, "Expedidor"},
                                                    {tmRecebedor, "Recebedor"},
                                                    {tmDestinatario, "Destinatário"},
                                                    {tmOutros, "Outro"}};

}  // namespace

std::string EnumParaCodigo(TpcnTipoAmbiente v) {
  return ParaCodigo<TpcnTipoAmbiente>(kAmbiente, v);
}
std::string EnumParaCodigo(TpcnTipoImpressao v) {
  return ParaCodigo<TpcnTipoImpressao>(kImpressao, v);
}
std::string EnumParaCodigo(TpcnTipoEmissao v) {
  return ParaCodigo<TpcnTipoEmissao>(kEmissao, v);
}
std::string EnumParaCodigo(TpcnProcessoEmissao v) {
  return ParaCodigo<TpcnProcessoEmissao>(kProcesso, v);
}
std::string EnumParaCodigo(TpcteTipoCTe v) {
  return ParaCodigo<TpcteTipoCTe>(kTipoCTe, v);
}
std::string EnumParaCodigo(TpcteModal v) {
  return ParaCodigo<TpcteModal>(kModal, v);
}
std::string EnumParaCodigo(TpcteTipoServico v) {
  return ParaCodigo<TpcteTipoServico>(kServico, v);
}
std::string EnumParaCodigo(TpcteTomador v) {
  return ParaCodigo<TpcteTomador>(kTomador, v);
}
std::string EnumParaCodigo(TpcteRetira v) {
  return ParaCodigo<TpcteRetira>(kRetira, v);
}
std::string EnumParaCodigo(TpcteRspSeg v) {
  return ParaCodigo<TpcteRspSeg>(kRspSeg, v);
}
std::string EnumParaCodigo(UnidMed v) {
  return ParaCodigo<UnidMed>(kUnidMed, v);
}
std::string EnumParaCodigo(TpcnCSTIcms v) {
  // Uses the writing table, so cst80 and cst81 get codes that CodigoParaTpcnCSTIcms cannot read
  // back.
  return ParaCodigo<TpcnCSTIcms>(kCSTEscrita, v);
}

TpcnTipoAmbiente CodigoParaTpcnTipoAmbiente(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcnTipoAmbiente>(kAmbiente, ok, codigo);
}
TpcnTipoImpressao CodigoParaTpcnTipoImpressao(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcnTipoImpressao>(kImpressao, ok, codigo);
}
TpcnTipoEmissao CodigoParaTpcnTipoEmissao(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcnTipoEmissao>(kEmissao, ok, codigo);
}
TpcnProcessoEmissao CodigoParaTpcnProcessoEmissao(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcnProcessoEmissao>(kProcesso, ok, codigo);
}
TpcteTipoCTe CodigoParaTpcteTipoCTe(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcteTipoCTe>(kTipoCTe, ok, codigo);
}
TpcteModal CodigoParaTpcteModal(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcteModal>(kModal, ok, codigo);
}
TpcteTipoServico CodigoParaTpcteTipoServico(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcteTipoServico>(kServico, ok, codigo);
}
TpcteTomador CodigoParaTpcteTomador(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcteTomador>(kTomador, ok, codigo);
}
TpcteRetira CodigoParaTpcteRetira(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcteRetira>(kRetira, ok, codigo);
}
TpcteFormaPagamento CodigoParaTpcteFormaPagamento(bool& ok, std::string_view codigo) {
  return ParaMembro<TpcteFormaPagamento>(kFormaPagamento, ok, codigo);
}
TpcnCSTIcms CodigoParaTpcnCSTIcms(bool& ok, std::string_view codigo) {
  // Reads through kCSTLeitura, the shorter table.
  return ParaMembro<TpcnCSTIcms>(kCSTLeitura, ok, codigo);
}

std::string EnumParaDescricao(TpcteTipoCTe v) {
  return ParaDescricao<TpcteTipoCTe>(kDescTipoCTe, v);
}
std::string EnumParaDescricao(TpcteModal v) {
  return ParaDescricao<TpcteModal>(kDescModal, v);
}
std::string EnumParaDescricao(TpcteTipoServico v) {
  return ParaDescricao<TpcteTipoServico>(kDescServico, v);
}
std::string EnumParaDescricao(TpcteTomador v) {
  return ParaDescricao<TpcteTomador>(kDescTomador, v);
}

// The default case gives "0.00" for TsPL005c and for any value outside the enumeration.
std::string VersaoDoSchema(TpcnSchema v) {
  switch (v) {
    case TsPL400:
      return "4.00";
    case TsPL300:
      return "3.00";
    case TsPL200:
      return "2.00";
    default:
      return "0.00";
  }
}

}  // namespace zv
