#pragma once
// The XML reader every document and answer reader uses. Groups and fields are cut out of the
// text by plain text search (namespace prefixes are not interpreted); repeatable groups can also
// be walked as nodes of the parsed document.
#include <libxml/tree.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "document/valor_campo.h"

namespace zv {

using TNoXml = xmlNode*;

// The text of an element converted by kind as LerCampo converts it (text: entities decoded and
// trimmed; numbers and dates: a malformed value raises zv::ErroConversao).
TValorCampo ConverterCampo(TTipoCampo tipo, const std::string& conteudo);

class TLeitor {
 public:
  TLeitor();
  ~TLeitor();
  TLeitor(const TLeitor&) = delete;
  TLeitor& operator=(const TLeitor&) = delete;

  // The whole document text and the group cut out last (field reads search in it).
  std::string Arquivo;
  std::string Grupo;

  // Reads the file (lines joined with CR LF), optionally without accents, and parses it.
  // A missing, oversized (kTamanhoMaximoEntrada) or mixed-encoding file (TextoEntradaParaUtf8)
  // or malformed XML raises zv::Erro.
  bool AbrirArquivo(const std::string& caminho, bool retirarAcentos = false);
  // The same for a text already in memory.
  bool AbrirTexto(std::string_view texto);

  // The n-th group `nome` inside the group cut out at level `nivel` - 1 (level 0 is Arquivo),
  // from its start tag up to its end tag (excluded); "" when absent. `fim` names the end tag
  // when it differs from the group's name. The result also becomes Grupo.
  std::string ExtrairGrupo(int nivel, std::string_view nome, int ocorrencia = 1,
                           std::string_view fim = "");
  // The first element `tag` inside Grupo, converted by kind. Absent fields read as empty, 0 or
  // no date; a malformed date or number raises zv::ErroConversao.
  TValorCampo LerCampo(TTipoCampo tipo, std::string_view tag) const;
  // CNPJ inside Grupo, or CPF when that is blank.
  std::string LerCNPJCPF() const;
  // The quoted value after the first occurrence of `nome` inside Grupo, entities decoded.
  std::string LerAtributo(std::string_view nome) const;

  // The parsed document (null before a file or text is opened) and its root element.
  xmlDoc* docxml() const { return doc_.get(); }
  TNoXml ElementoRaiz() const;
  // The n-th direct child element of `no` whose name, prefix included, is `nome`; null when
  // there is none.
  static TNoXml BuscarFilho(TNoXml no, std::string_view nome, int ocorrencia = 1);
  // The n-th child element `tag` of `no`, converted as LerCampo does (kinds up to tcDecimal4;
  // tcInteiro64 reads as no value).
  static TValorCampo LerCampoNo(TNoXml no, TTipoCampo tipo, int ocorrencia, std::string_view tag);

  static std::string RetirarAcentos(std::string_view texto);

 private:
  struct LiberarDocumento {
    void operator()(xmlDoc* d) const;
  };
  void Carregar(std::string texto);
  std::array<std::string, 10> niveis_;
  std::unique_ptr<xmlDoc, LiberarDocumento> doc_;
};

}  // namespace zv
