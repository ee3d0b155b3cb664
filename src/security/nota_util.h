#pragma once
// Text routines shared by the fiscal web services of every document kind: searching from a
// position, entity conversion of requests and answers, cutting an element out of an answer,
// the program's folder and the decimal-separator reset that ends every web-service call.
// Positions are 1-based (0 = not found), counted in bytes.
#include <string>
#include <string_view>

namespace zv::NotaUtil {

// Position of the first `procurado` at or after `inicio`; 0 when absent.
int BuscarAPartirDe(std::string_view procurado, std::string_view texto, int inicio);
// Position of the last `procurado`; 0 when absent.
int UltimaPosicao(std::string_view procurado, std::string_view texto);
// True when the text holds nothing but spaces and control characters.
bool TextoVazio(std::string_view texto);
std::string EscolherPorAmbiente(bool producao, std::string_view valorProducao,
                                std::string_view valorHomologacao);
// codificar = false (answers): the XML and Portuguese-letter entities decoded, each replacement
// once; a text that is not valid UTF-8 decodes to "". codificar = true (requests): "&", "<",
// ">", '"' and "'" escaped; a text that is not UTF-8 is taken as Windows-1252.
std::string ConverterTextoXml(std::string_view texto, bool codificar);
// The Portuguese-letter entities an authority may send ("&ecirc;"), which XML does not define,
// replaced by their letters; nothing else changes (no markup can come out of it).
std::string LetrasDasEntidades(std::string_view texto);
// The element `nome` with its tags (incluirTags) or its content; "" when it is not there. The
// content mode expects a start tag without attributes; both fall back to the "ns1:" prefix.
std::string ConteudoEntreTags(std::string_view texto, std::string_view nome, bool incluirTags);
// The folder of the running executable, with a final separator.
std::string PastaDoPrograma();
// Sets the process-wide decimal separator back to ",".
void AjustarSeparadorDecimal();

}  // namespace zv::NotaUtil
