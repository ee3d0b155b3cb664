#pragma once
// The XML text generator every message writer uses. The caller opens and closes groups and
// writes each element with its kind, size limits and occurrence; the generator formats the value,
// escapes it, checks it and records one alert line per violation instead of stopping.
#include <string>
#include <string_view>
#include <vector>

#include "document/valor_campo.h"

namespace zv {

class TGerador {
 public:
  struct TGeradorOpcoes {
    // Values are checked and alerts recorded, but nothing is appended to the XML.
    bool SomenteValidar = false;
    // Runs of spaces inside a value collapse to one.
    bool RetirarEspacos = true;
    // Texts written as given, only escaped (accents and spaces kept): for a document read from a
    // file, which must be sent as it was.
    bool ManterTexto = false;
    // Each element on a line of its own (CR LF), indented by TamanhoIdentacao per level.
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    // A whole-valued decimal is written as an integer.
    bool SuprimirDecimais = false;
    // An empty required element is written as <tag/> instead of <tag></tag>.
    bool TagVaziaNoFormatoResumido = true;
    std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
    // Current indentation depth.
    int Nivel = 0;
  };

  std::string ArquivoFormatoXML;
  // The TXT rendition is never produced; both stay empty.
  std::string ArquivoFormatoTXT;
  std::vector<std::string> LayoutArquivoTXT;
  // Identifier of the group opened last, upper case.
  std::string IDNivel;
  std::vector<std::string> ListaDeAlertas;
  TGeradorOpcoes Opcoes;

  // `grupo` is a name, "/" + name to close it, or a start-tag text with attributes.
  void GravarGrupo(std::string_view grupo, std::string_view id = "", bool identar = true);
  // `ocorrencia` 1 = required (an empty value is written as an empty element), 0 = optional (an
  // empty value is left out). `sufixo` follows date-times (the time-zone offset) and does not
  // count in the size.
  void GravarCampo(TTipoCampo tipo, std::string_view id, std::string_view tag, int minimo,
                   int maximo, int ocorrencia, const TValorCampo& valor,
                   std::string_view descricao = "", std::string_view sufixo = "");
  // A CPF element for 11 digits, a CNPJ element for 14, an alert for any other length; abroad
  // (country other than 1058) an empty CNPJ element.
  void GravarCNPJCPF(std::string_view idCNPJ, std::string_view idCPF, int codigoPais,
                     std::string_view numero);
  void GravarCNPJ(std::string_view id, std::string_view numero, bool obrigatorio,
                  int codigoPais = 1058);
  void IncluirAlerta(std::string_view id, std::string_view tag, std::string_view mensagem,
                     std::string_view descricao);
  void AcrescentarXml(std::string_view texto);
  // A text value as this generator writes it (filtered, or only escaped with ManterTexto).
  std::string TextoXml(std::string_view texto) const;
  // Writes the XML (or the TXT rendition) as the file's only line; raises on a write failure.
  bool GravarArquivo(const std::string& caminho, bool formatoTXT = false) const;

  // "|"-separated prefixes of group texts that are left out of the level path of the alerts.
  void DefinirTagsIgnoradas(std::string lista) { ignorados_ = std::move(lista); }
  // The start tags of the open groups, as %TAGNIVEL% shows them.
  const std::string& CaminhoDoNivel() const { return caminho_; }

 private:
  void Acrescentar(std::string_view elemento);
  std::string caminho_;
  std::string ignorados_;
};

}  // namespace zv
