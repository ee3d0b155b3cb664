#pragma once
// The coded fields of a CT-e: every enumeration the model holds, its XML codes and, where the
// printed DACTE shows one, its description text.
//
// Conversions are plain table look-ups. They never raise and never record anything:
//   EnumParaCodigo(member)            -> the member's code; empty for a member without a code
//                                        (mdMultimudal, tmNull, cstIndSN). When a member appears
//                                        in several pairs, the last pair wins.
//   CodigoPara<Enum>(ok, code)        -> the member whose code equals the text, letter case
//                                        ignored, blanks NOT trimmed (" 3" matches nothing).
//                                        When several pairs match, the last one wins ("90" reads
//                                        as cst90OutraUF). ok tells whether anything matched;
//                                        when nothing did, the result is the member of the
//                                        table's first pair (tmRemetente, mdRodoviario, cst00...).
//   EnumParaDescricao(member)         -> the text the DACTE prints; empty for a member outside
//                                        the table.
// Some enumerations convert in one direction only: TpcteFormaPagamento is only read;
// TpcteRspSeg and UnidMed are only written (the reader takes UnidMed as the integer ordinal).
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// Every enumeration is stored in one byte; ordinals count from 0 in declaration order and the
// first member is every field's initial value.

enum TpcnTipoAmbiente : std::uint8_t { taProducao, taHomologacao };

enum TpcnTipoImpressao : std::uint8_t { tiRetrato, tiPaisagem };

// The same codes fill position 35 of the access key.
enum TpcnTipoEmissao : std::uint8_t { teNormal, teEPECSVC, teContingencia, teSVC_RS, teSVC_SP };

enum TpcnProcessoEmissao : std::uint8_t {
  peAplicativoContribuinte,
  peAvulsaFisco,
  peAvulsaContribuinte,
  peContribuinteAplicativoFisco
};

enum TpcteTipoCTe : std::uint8_t { tcNormal, tcComplemento, tcAnulacao, tcSubstituto };

enum TpcteModal : std::uint8_t {
  mdRodoviario,
  mdAereo,
  mdAquaviario,
  mdFerroviario,
  mdDutoviario,
  mdMultimudal  // no XML code
};

enum TpcteTipoServico : std::uint8_t { tsNormal, tsSubcontratacao, tsRedespacho, tsIntermediario };

enum TpcteTomador : std::uint8_t {
  tmNull,  // payer not given in this group; no XML code
  tmRemetente,
  tmExpedidor,
  tmRecebedor,
  tmDestinatario,
  tmOutros
};

enum TpcteRetira : std::uint8_t { rtSim, rtNao };

enum TpcteFormaPagamento : std::uint8_t { fpPago, fpAPagar, fpOutros };

enum TpcteRspSeg : std::uint8_t {
  rsRemetente,
  rsExpedidor,
  rsRecebedor,
  rsDestinatario,
  rsEmitenteCTe,
  rsTomadorServico
};

// Unit of a cargo quantity; its code is the two-digit ordinal.
enum UnidMed : std::uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS };

enum TpcnCSTIcms : std::uint8_t {
  cst00,
  cst10,
  cst20,
  cst30,
  cst40,
  cst41,
  cst50,
  cst51,
  cst60,
  cst70,
  cst80,         // written as "80", never read back
  cst81,         // written as "81", never read back
  cst90,         // written as "90"
  cst90OutraUF,  // written as "90"; "90" reads as this one
  cstIndSN       // simplified regime; no XML code
};

// Enumerations without a code table.
enum TpcnSchema : std::uint8_t { TsPL005c, TsPL200, TsPL300, TsPL400 };

enum TpcnTagAssinatura : std::uint8_t {
  taSempre,
  taNunca,
  taSomenteSeAssinada,
  taSomenteParaNaoAssinada
};

enum TpcteLocacao : std::uint8_t { ltNao, ltsim };

enum TpcteProp : std::uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };

enum TpctePropVeic : std::uint8_t { pvProprio, pvTerceiro };

enum TpcteVeic : std::uint8_t { tvTracao, tvReboque };

enum TpcteRodado : std::uint8_t {
  trNaoAplicavel,
  trTruck,
  trToco,
  trCavaloMecanico,
  trVAN,
  trUtilitario,
  trOutros
};

enum TpcteCarroceria : std::uint8_t {
  tcNaoAplicavel,
  tcAberta,
  tcFechadaBau,
  tcGraneleira,
  tcPortaContainer,
  tcSider
};

// Member -> XML code.
std::string EnumParaCodigo(TpcnTipoAmbiente v);
std::string EnumParaCodigo(TpcnTipoImpressao v);
std::string EnumParaCodigo(TpcnTipoEmissao v);
std::string EnumParaCodigo(TpcnProcessoEmissao v);
std::string EnumParaCodigo(TpcteTipoCTe v);
std::string EnumParaCodigo(TpcteModal v);
std::string EnumParaCodigo(TpcteTipoServico v);
std::string EnumParaCodigo(TpcteTomador v);
std::string EnumParaCodigo(TpcteRetira v);
std::string EnumParaCodigo(TpcteRspSeg v);
std::string EnumParaCodigo(UnidMed v);
std::string EnumParaCodigo(TpcnCSTIcms v);

// XML code -> member (see the rules at the top of this file).
TpcnTipoAmbiente CodigoParaTpcnTipoAmbiente(bool& ok, std::string_view codigo);
TpcnTipoImpressao CodigoParaTpcnTipoImpressao(bool& ok, std::string_view codigo);
TpcnTipoEmissao CodigoParaTpcnTipoEmissao(bool& ok, std::string_view codigo);
TpcnProcessoEmissao CodigoParaTpcnProcessoEmissao(bool& ok, std::string_view codigo);
TpcteTipoCTe CodigoParaTpcteTipoCTe(bool& ok, std::string_view codigo);
TpcteModal CodigoParaTpcteModal(bool& ok, std::string_view codigo);
TpcteTipoServico CodigoParaTpcteTipoServico(bool& ok, std::string_view codigo);
TpcteTomador CodigoParaTpcteTomador(bool& ok, std::string_view codigo);
TpcteRetira CodigoParaTpcteRetira(bool& ok, std::string_view codigo);
TpcteFormaPagamento CodigoParaTpcteFormaPagamento(bool& ok, std::string_view codigo);
TpcnCSTIcms CodigoParaTpcnCSTIcms(bool& ok, std::string_view codigo);

// Description texts printed on the DACTE (UTF-8).
std::string EnumParaDescricao(TpcteTipoCTe v);
std::string EnumParaDescricao(TpcteModal v);
std::string EnumParaDescricao(TpcteTipoServico v);
std::string EnumParaDescricao(TpcteTomador v);

// Layout version text of a schema tag: "4.00", "3.00", "2.00"; "0.00" for TsPL005c (its
// per-message versions belong to layouts this program does not speak) and any other value.
std::string VersaoDoSchema(TpcnSchema v);

}  // namespace zv
