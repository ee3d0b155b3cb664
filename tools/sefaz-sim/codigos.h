#pragma once
// Status codes the simulated authority answers with, and their reasons as the validation manual
// words them.
#include <string>

namespace zv::sim {

enum CodigoStatus : int {
  csAutorizado = 100,
  csCancelamentoHomologado = 101,
  csServicoEmOperacao = 107,
  csParalisadoMomentaneamente = 108,
  csParalisadoSemPrevisao = 109,
  csConsultaCadastroUmaOcorrencia = 111,
  csConsultaCadastroMaisDeUmaOcorrencia = 112,
  csEventoRegistrado = 135,
  csEventoRegistradoSemVinculo = 136,
  csDuplicidadeCTe = 204,
  csCnpjEmitenteInvalido = 207,
  csCnpjDestinatarioInvalido = 208,
  csCnpjBaseDifereCertificado = 213,
  csEmissaoPosterior = 212,
  csTamanhoExcedido = 214,
  csFalhaSchema = 215,
  csCTeNaoConsta = 217,
  csCpfDestinatarioInvalido = 237,
  csComplementadoInexistente = 267,
  csEmitenteComplementoDifere = 269,
  csCTeJaCancelado = 218,
  csProtocoloDifere = 222,
  csErroCampoId = 227,
  csChaveInvalida = 236,
  csVersaoNaoSuportada = 239,
  csXmlMalFormado = 243,
  csFalhaDescompactacao = 244,
  csAmbienteDiverge = 252,
  csDigitoVerificadorInvalido = 253,
  csCnpjConsultaInvalido = 258,
  csCnpjConsultaNaoCadastrado = 259,
  csIENaoCadastrada = 260,
  csCpfConsultaInvalido = 263,
  csCpfConsultaNaoCadastrado = 264,
  csCertificadoTransmissorSemCnpj = 282,
  csCertificadoAssinaturaInvalido = 290,
  csAssinaturaDifereCalculado = 297,
  csAssinaturaDiferePadrao = 298,
  csCodificacaoNaoUtf8 = 402,
  csMunicipioFimDiverge = 414,
  csCnpjRemetenteInvalido = 415,
  csCpfRemetenteInvalido = 416,
  csMunicipioRemetenteDiverge = 418,
  csMunicipioDestinatarioDiverge = 424,
  csCnpjExpedidorInvalido = 428,
  csCpfExpedidorInvalido = 429,
  csMunicipioExpedidorDiverge = 431,
  csCnpjRecebedorInvalido = 436,
  csCpfRecebedorInvalido = 437,
  csMunicipioRecebedorDiverge = 439,
  csCnpjTomadorInvalido = 444,
  csCpfTomadorInvalido = 445,
  csMunicipioTomadorDiverge = 447,
  csMunicipioInicioDiverge = 456,
  csComplementadoNaoNormal = 491,
  csMunicipioEnvioDiverge = 493,
  csComplementadoCancelado = 655,
  csPrefixoNamespace = 404,
  csEventoPosterior = 578,
  csFalhaSchemaModal = 580,
  csIdEventoInvalido = 628,
  csTipoEventoInvalido = 629,
  csFalhaSchemaEvento = 630,
  csDuplicidadeEvento = 631,
  csAutorEventoDiverge = 632,
  csSequenciaEventoMaior = 636,
  csAutorDesacordoNaoTomador = 755,
  csProtocoloEventoInexistente = 866,
  csMaisDeUmComprovante = 870,
  csDataEntregaInvalida = 872,
  csDataHashEntregaInvalida = 873,
  csRazaoRemetente = 646,
  csRazaoExpedidor = 647,
  csRazaoRecebedor = 648,
  csRazaoDestinatario = 649,
  csCnpjAutorizadoInvalido = 699,
  csCpfAutorizadoInvalido = 700,
  csMunicipioEmitenteDiverge = 712,
  csChaveNFeInvalida = 843,
  csChaveComplementadoInvalida = 849,
  // The tax reform rules (NT 2025.001); the rules use the numbers themselves.
  csIBSCBSObrigatorio = 310,
  csTotalDFeObrigatorio = 360,
  csTotalDFeInvalido = 365,
  csErroNaoCatalogado = 999,
};

// The reason of a code; a code outside the table (a forced rejection, say) gets the generic
// "Rejeição: Erro não catalogado".
std::string MotivoDoCodigo(int cStat);

// A reason with a detail appended the way the authorities do ("... [Motivo: ...]"), cut to the
// 255 characters the answer schemas allow and kept within the characters they accept.
std::string MotivoComDetalhe(int cStat, const std::string& detalhe);

}  // namespace zv::sim
