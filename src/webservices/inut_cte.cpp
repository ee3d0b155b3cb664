/*
 * Builds the inutCTe request that voids a range of CT-e numbers, writing through Gerador. Each
 * failed check records an alert instead of stopping, so the message is always written in full.
 * MontarXml reports success only when the alert list ends up empty.
 */
#include "webservices/inut_cte.h"

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/texto.h"
#include "webservices/namespaces_fiscais.h"

namespace zv {

namespace {
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::size_t kTamanhoMinimoId = 39;
}  // namespace

bool TinutCTe::MontarXml() {
  Gerador.ArquivoFormatoXML.clear();
  // With a 14-character CNPJ the ID has 41 characters: cUF 35, model 57, series 1 and numbers 1 to
  // 10 give "ID35" + CNPJ + "57001000000001000000010".
  ID = "ID" + CompletarZeros(cUF, 2) + CNPJ + CompletarZeros(modelo, 2) + CompletarZeros(serie, 3) +
       CompletarZeros(nNFIni, 9) + CompletarZeros(nNFFin, 9);
  // The length is counted in UTF-8 characters, and the alert leaves the build going on.
  if (Utf8Tamanho(ID) < kTamanhoMinimoId)
    Gerador.IncluirAlerta("DP04", "ID", "ID de inutilização inválido", "ID");

  Gerador.GravarGrupo("inutCTe " + AtributosRaizCTe(schema));
  // The CNPJ comes from the command line: escaped, it cannot add attributes to the element.
  Gerador.GravarGrupo("infInut Id=\"" + EscaparXml(ID) + "\"");
  Gerador.GravarCampo(tcTexto, "DP05", "tpAmb", 1, 1, 1, EnumParaCodigo(tpAmb),
                      "Identificação do Ambiente");
  Gerador.GravarCampo(tcTexto, "DP06", "xServ", 10, 10, 1, "INUTILIZAR", "Descrição do serviço");
  Gerador.GravarCampo(tcInteiro, "DP07", "cUF", 2, 2, 1, cUF,
                      "Código do UF (Unidade da Federação)");
  if (!ValidarCodigoUF(cUF))
    Gerador.IncluirAlerta("DP07", "cUF", kConteudoInvalido, "Código do UF (Unidade da Federação)");
  Gerador.GravarCampo(tcInteiro, "DP08", "ano", 2, 2, 1, ano, "Ano");
  Gerador.GravarCampo(tcTexto, "DP09", "CNPJ", 14, 14, 1, CNPJ, "CNPJ(MF)");
  if (!ConferirCNPJ(CNPJ)) Gerador.IncluirAlerta("DP09", "CNPJ", kConteudoInvalido, "CNPJ(MF)");
  Gerador.GravarCampo(tcInteiro, "DP10", "mod", 2, 2, 1, modelo, "Modelo da Nota Fiscal");
  Gerador.GravarCampo(tcInteiro, "DP11", "serie", 1, 3, 1, serie, "Série do Documento Fiscal");
  Gerador.GravarCampo(tcInteiro, "DP12", "nCTIni", 1, 9, 1, nNFIni, "Numero inicial");
  Gerador.GravarCampo(tcInteiro, "DP13", "nCTFin", 1, 9, 1, nNFFin, "Numero final");
  // Equal numbers pass: a range of a single number.
  if (nNFFin < nNFIni)
    Gerador.IncluirAlerta("DP13", "nCTFin", "O numero final não pode ser menor que o inicial",
                          "Numero final");
  Gerador.GravarCampo(tcTexto, "CP14", "xJust", 15, 255, 1, xJust, "Justificativa");
  Gerador.GravarGrupo("/infInut");
  Gerador.GravarGrupo("/inutCTe");
  // Success means no alert at all, whichever writer or check recorded it.
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace zv
