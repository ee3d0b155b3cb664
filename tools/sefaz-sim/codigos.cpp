/*
 * Maps status codes to their reason texts and shapes a reason with an appended detail for an
 * answer. The table is built once, on first use, from enum values and bare numbers. MotivoDoCodigo
 * looks a code up and falls back to the csErroNaoCatalogado text. MotivoComDetalhe joins that
 * reason with a detail, reduces the result to the characters the answer schemas accept, then cuts
 * it to 255 characters and trims its right end.
 */
#include "codigos.h"

#include <map>

#include "platform/texto.h"

namespace zv::sim {

namespace {

// Shared by the four RazaoHomologacao reasons so each ends with the same literal.
const char* const kLiteralHomologacao = "CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// One reason per party: "remetente" gives "Rejeição: CTe emitido em ambiente de homologação com
// Razão Social do remetente diferente de " followed by the literal.
std::string RazaoHomologacao(const char* parte) {
  return std::string("Rejeição: CTe emitido em ambiente de homologação com Razão Social do ") +
         parte + " diferente de " + kLiteralHomologacao;
}

// A function-local static, built on the first call; since C++11 that first initialisation is
// thread-safe, so concurrent callers of MotivoDoCodigo share one map. Codes outside the enum
// appear as bare numbers. Were a key listed twice, the map would keep only its first entry.
const std::map<int, std::string>& Tabela() {
  static const std::map<int, std::string> tabela = {
      {csAutorizado, "Autorizado o uso do CT-e"},
      {csCancelamentoHomologado, "Cancelamento de CT-e homologado"},
      {csServicoEmOperacao, "Serviço em Operação"},
      {csParalisadoMomentaneamente, "Serviço Paralisado Momentaneamente (curto prazo)"},
      {csParalisadoSemPrevisao, "Serviço Paralisado sem Previsão"},
      {csConsultaCadastroUmaOcorrencia, "Consulta cadastro com uma ocorrência"},
      {csConsultaCadastroMaisDeUmaOcorrencia, "Consulta cadastro com mais de uma ocorrência"},
      {csEventoRegistrado, "Evento registrado e vinculado a CT-e"},
      {csEventoRegistradoSemVinculo, "Evento registrado, mas não vinculado a CT-e"},
      {csDuplicidadeCTe, "Rejeição: Duplicidade de CTe"},
      {csCnpjBaseDifereCertificado,
       "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"},
      {csEmissaoPosterior, "Rejeição: Data de emissão CTe posterior a data de recebimento"},
      {csTamanhoExcedido, "Rejeição: Tamanho da mensagem excedeu o limite estabelecido"},
      {csFalhaSchema, "Rejeição: Falha no schema XML"},
      {csCTeNaoConsta, "Rejeição: CTe não consta na base de dados da SEFAZ"},
      {csCTeJaCancelado, "Rejeição: CTe já está cancelado na base de dados da SEFAZ"},
      {csProtocoloDifere, "Rejeição: Protocolo de Autorização de Uso difere do cadastrado"},
      {csErroCampoId, "Rejeição: Erro na composição do Campo ID"},
      {csChaveInvalida, "Rejeição: Chave de Acesso inválida"},
      {csVersaoNaoSuportada, "Rejeição: Versão informada para o CTe não suportada"},
      {csXmlMalFormado, "Rejeição: XML Mal-formado"},
      {csFalhaDescompactacao, "Rejeição: Falha na descompactação da área de dados"},
      {csAmbienteDiverge, "Rejeição: Ambiente informado diverge do Ambiente de recebimento"},
      {csDigitoVerificadorInvalido,
       "Rejeição: Dígito Verificador da chave de acesso composta inválido"},
      {csCnpjConsultaInvalido, "Rejeição: CNPJ da consulta inválido"},
      {csCnpjConsultaNaoCadastrado,
       "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"},
      {csIENaoCadastrada, "Rejeição: IE não cadastrada"},
      {csCpfConsultaInvalido, "Rejeição: CPF da consulta inválido"},
      {csCpfConsultaNaoCadastrado,
       "Rejeição: CPF da consulta não cadastrado como contribuinte na UF"},
      {csCertificadoTransmissorSemCnpj, "Rejeição: Certificado Transmissor sem CNPJ / CPF"},
      {csCertificadoAssinaturaInvalido, "Rejeição: Certificado Assinatura inválido"},
      {csAssinaturaDifereCalculado, "Rejeição: Assinatura difere do calculado"},
      {csAssinaturaDiferePadrao, "Rejeição: Assinatura difere do padrão do Projeto"},
      {csCodificacaoNaoUtf8, "Rejeição: XML da área de dados com codificação diferente de UTF-8"},
      {csPrefixoNamespace, "Rejeição: Uso de prefixo de namespace não permitido"},
      {csEventoPosterior,
       "Rejeição: A data do evento não pode ser maior que a data do processamento"},
      {csFalhaSchemaModal, "Rejeição: Falha no Schema XML específico para o modal"},
      // The manual quotes the literal with typographic quotes, which the answer schemas refuse.
      {csIdEventoInvalido,
       "Rejeição: Erro Atributo ID do evento não corresponde a concatenação dos campos (\"ID\" + "
       "tpEvento + chCTe + nSeqEvento)"},
      {csTipoEventoInvalido, "Rejeição: O tpEvento informado inválido"},
      {csFalhaSchemaEvento, "Rejeição: Falha no Schema XML específico para o evento"},
      {csDuplicidadeEvento, "Rejeição: Duplicidade de evento"},
      {csAutorEventoDiverge, "Rejeição: O autor do evento diverge do emissor do CTe"},
      {csSequenciaEventoMaior, "Rejeição: O número sequencial do evento é maior que o permitido"},
      {csAutorDesacordoNaoTomador,
       "Rejeição: Autor do evento prestação do serviço em desacordo deve ser o tomador do serviço "
       "do CTe"},
      {csProtocoloEventoInexistente,
       "Rejeição:Protocolo do evento a ser cancelado não existe, não está associado ao CTe ou já "
       "está cancelado"},
      {csDataEntregaInvalida, "Rejeição: Data e hora da entrega inválida"},
      {csDataHashEntregaInvalida,
       "Rejeição: Data e hora do hash do comprovante de entrega inválida"},
      {csMaisDeUmComprovante,
       "Rejeição: Não é permitido mais de um comprovante de entrega para CTe (exceto CTe "
       "Globalizado)"},
      {csRazaoRemetente, RazaoHomologacao("remetente")},
      {csRazaoExpedidor, RazaoHomologacao("expedidor")},
      {csRazaoRecebedor, RazaoHomologacao("recebedor")},
      {csRazaoDestinatario, RazaoHomologacao("destinatário")},
      {csCnpjEmitenteInvalido, "Rejeição: CNPJ do emitente inválido"},
      {csCnpjDestinatarioInvalido, "Rejeição: CNPJ do destinatário inválido"},
      {csCpfDestinatarioInvalido, "Rejeição: CPF do destinatário inválido"},
      {csCnpjRemetenteInvalido, "Rejeição: CNPJ do remetente inválido"},
      {csCpfRemetenteInvalido, "Rejeição: CPF do remetente inválido"},
      {csCnpjExpedidorInvalido, "Rejeição: CNPJ do expedidor inválido"},
      {csCpfExpedidorInvalido, "Rejeição: CPF do expedidor inválido"},
      {csCnpjRecebedorInvalido, "Rejeição: CNPJ do recebedor inválido"},
      {csCpfRecebedorInvalido, "Rejeição: CPF do recebedor inválido"},
      {csCnpjTomadorInvalido, "Rejeição: CNPJ do tomador inválido"},
      {csCpfTomadorInvalido, "Rejeição: CPF do tomador inválido"},
      {csCnpjAutorizadoInvalido, "Rejeição: CNPJ autorizado para download inválido"},
      {csCpfAutorizadoInvalido, "Rejeição: CPF autorizado para download inválido"},
      {csMunicipioEmitenteDiverge,
       "Rejeição: Código de Município diverge da UF de localização do emitente"},
      {csMunicipioRemetenteDiverge,
       "Rejeição: Código de Município diverge da UF de localização remetente"},
      {csMunicipioDestinatarioDiverge,
       "Rejeição: Código de Município diverge da UF de localização destinatário"},
      {csMunicipioExpedidorDiverge,
       "Rejeição: Código de Município diverge da UF de localização expedidor"},
      {csMunicipioRecebedorDiverge,
       "Rejeição: Código de Município diverge da UF de localização recebedor"},
      {csMunicipioTomadorDiverge,
       "Rejeição: Código de Município diverge da UF de localização tomador"},
      {csMunicipioEnvioDiverge, "Rejeição: Código de Município diverge da UF de envio"},
      {csMunicipioInicioDiverge,
       "Rejeição: Código de Município diverge da UF de início da prestação"},
      {csMunicipioFimDiverge,
       "Rejeição: Código de Município diverge da UF de término da prestação"},
      {csChaveNFeInvalida, "Rejeição: Chave de acesso da NFe transportada inválida"},
      {csChaveComplementadoInvalida, "Rejeição: Chave de acesso do CTe complementado inválida"},
      {csEmitenteComplementoDifere,
       "Rejeição: CNPJ Emitente do CTe Complementar difere do CNPJ do CT complementado"},
      {csComplementadoInexistente, "Rejeição: CTe Complementar referência um CTe inexistente"},
      {csComplementadoNaoNormal,
       "Rejeição: CTe complementado é diferente de Normal ou Substituição"},
      {csComplementadoCancelado,
       "Rejeição: CTe complementado deve estar com a situação autorizada (não pode estar "
       "cancelado)"},
      {csIBSCBSObrigatorio,
       "Rejeição: Grupo IBSCBS não informado para emitente do Regime Normal (CRT=3)"},
      {311, "Rejeição: CST do IBS/CBS inexistente"},
      {312, "Rejeição: Código de Classificação Tributária do IBS/CBS inexistente"},
      {313, "Rejeição: CST incompatível com o Código de Classificação Tributária"},
      {314, "Rejeição: Grupo gIBSCBS não permitido para o CST informado"},
      {315, "Rejeição: Grupo gIBSCBS obrigatório para o CST informado"},
      {316, "Rejeição: Alíquota do IBS da UF difere da alíquota vigente"},
      {317, "Rejeição: Valor do IBS difere da soma do IBS da UF e do IBS do Município"},
      {318, "Rejeição: Valor do IBS da UF difere do produto da base de cálculo pela alíquota"},
      {319, "Rejeição: Grupo de diferimento do IBS da UF incompatível com o CST"},
      {320, "Rejeição: Valor do diferimento do IBS da UF inválido"},
      {321, "Rejeição: Alíquota do IBS do Município difere da alíquota vigente"},
      {323,
       "Rejeição: Valor do IBS do Município difere do produto da base de cálculo pela "
       "alíquota"},
      {324, "Rejeição: Grupo de diferimento do IBS do Município incompatível com o CST"},
      {325, "Rejeição: Valor do diferimento do IBS do Município inválido"},
      {326, "Rejeição: Alíquota da CBS difere da alíquota vigente"},
      {327, "Rejeição: Valor da CBS difere do produto da base de cálculo pela alíquota"},
      {328, "Rejeição: Grupo de diferimento da CBS incompatível com o CST"},
      {329, "Rejeição: Valor do diferimento da CBS inválido"},
      {csTotalDFeObrigatorio, "Rejeição: Total do DFe de preenchimento obrigatório"},
      {csTotalDFeInvalido, "Rejeição: Total do DFe inválido"},
      {389, "Rejeição: Redução de alíquota do IBS da UF incompatível com o cClassTrib"},
      {390, "Rejeição: Alíquota efetiva do IBS da UF inválida"},
      {391, "Rejeição: Redução de alíquota do IBS do Município incompatível com o cClassTrib"},
      {392, "Rejeição: Alíquota efetiva do IBS do Município inválida"},
      {393, "Rejeição: Redução de alíquota da CBS incompatível com o cClassTrib"},
      {394, "Rejeição: Alíquota efetiva da CBS inválida"},
      {398, "Rejeição: Grupo de tributação de compra governamental não informado"},
      {399,
       "Rejeição: Grupo de tributação de compra governamental informado sem compra "
       "governamental"},
      {csErroNaoCatalogado, "Rejeição: Erro não catalogado"},
  };
  // Returned by reference: the map lives until program exit.
  return tabela;
}

// The answer schemas take characters from "!" to "ÿ", blanks only between them.
std::string LimparParaMotivo(const std::string& texto) {
  std::string limpo;
  // A blank only marks a space as pending, and only once some text exists. Leading blanks
  // therefore vanish, a run of blanks becomes one space, and trailing blanks are never written.
  // Example: "  a\t\n b  " becomes "a b".
  bool espacoPendente = false;
  for (const std::string& c : Utf8Caracteres(texto)) {
    const unsigned char b = static_cast<unsigned char>(c[0]);
    // Only single-byte characters up to the space (control characters, tab, newline, space) count
    // as blanks; a multi-byte character is never treated as one.
    const bool branco = c.size() == 1 && b <= ' ';
    if (branco) {
      espacoPendente = !limpo.empty();
      continue;
    }
    // The pending space is written just before the next character that is kept or replaced, so a
    // "?" also gets its separating space.
    if (espacoPendente) limpo += ' ';
    espacoPendente = false;
    // Two UTF-8 bytes reach U+07FF; Latin-1 ends at U+00FF (lead byte 0xC3).
    const bool latin1 = c.size() == 1 ? b < 0x7F : (c.size() == 2 && b <= 0xC3);
    // Single bytes from "!" to "~" and two-byte characters with lead bytes up to 0xC3 are kept;
    // anything else becomes one "?". Example: "ç" (C3 A7) is kept, while "€" (three bytes) or a
    // lone byte 0x7F or above becomes "?".
    limpo += latin1 ? c : std::string("?");
  }
  return limpo;
}

}  // namespace

// A code absent from the table takes the csErroNaoCatalogado text, which the table holds, so at()
// finds it: MotivoDoCodigo(1) gives "Rejeição: Erro não catalogado".
std::string MotivoDoCodigo(int cStat) {
  const auto& tabela = Tabela();
  const auto it = tabela.find(cStat);
  return it != tabela.end() ? it->second : tabela.at(csErroNaoCatalogado);
}

// The space is added even for an empty detail; cleaning then drops it as a trailing blank.
// Cleaning runs before the cut, so the 255 counts the collapsed blanks and the "?" replacements.
// TrimDireita removes a blank the cut may leave at the end. Example: cStat 217 with detail
// "[Motivo: x]" gives "Rejeição: CTe não consta na base de dados da SEFAZ [Motivo: x]".
std::string MotivoComDetalhe(int cStat, const std::string& detalhe) {
  return TrimDireita(Utf8Esquerda(LimparParaMotivo(MotivoDoCodigo(cStat) + " " + detalhe), 255));
}

}  // namespace zv::sim
