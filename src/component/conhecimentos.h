#pragma once
// The documents the component works on: each item owns one CT-e model and what was generated or
// answered for it.
#include <memory>
#include <string>
#include <vector>

#include "document/cte.h"
#include "webservices/componente_ws.h"

namespace zv {

class TZevuCTe;

class Conhecimento : public IConhecimentoWS {
 public:
  explicit Conhecimento(const std::string& tzd) : CTe(tzd) {}

  TCTe CTe;
  std::string Mensagem;
  std::string Alertas;
  std::string MensagemEmissor;
  // Set by the TXT import when the description lacks a section the layout requires (the text
  // names it): such a document is refused before it is signed.
  std::string SecaoAusente;
  // From the TXT import: the lines read that reach no CT-e ("ignorado: ..."), or empty.
  std::string AlertaImportacao;
  // Read from a CT-e file: generated again exactly as read (house numbers not padded).
  bool DoArquivo = false;
  // What the file held and the XML generated from the model does not carry, one line each
  // (DiferencasInfCte); empty for a document not read from a file.
  std::vector<std::string> Divergencias;

  // The 44 key digits: infCte Id without its first "CTe" (any case).
  std::string Chave() const;

  std::string XML() const override { return xml_; }
  void SetXML(const std::string& valor) { xml_ = valor; }
  std::string XMLAssinado() const override { return CTe.XMLAssinado; }
  std::string Id() const override;
  TpcnTipoEmissao tpEmis() const override;
  bool Confirmada() const override { return confirmada_; }
  void SetConfirmada(bool valor) override { confirmada_ = valor; }
  void SetMensagem(const std::string& valor) override { Mensagem = valor; }

 private:
  std::string xml_;
  bool confirmada_ = false;
};

class TConhecimentos : public IConhecimentosWS {
 public:
  explicit TConhecimentos(TZevuCTe& dono) : dono_(dono) {}

  // The check-digit flag: the writer refuses a cDV that differs from the key's check digit.
  bool GerarErroSeDVErrado = true;

  // A new item with the presets of the settings (type normal, model 57, environment, emission
  // form, time-zone suffix).
  Conhecimento& Adicionar();
  Conhecimento& Items(int indice);
  const Conhecimento& Items(int indice) const;
  int Count() const override { return static_cast<int>(itens_.size()); }
  void Clear() { itens_.clear(); }

  // Generates and signs every item; raises on the first failure.
  void GerarCTe();
  // Validates every item against the schemas; raises on the first failure.
  void Validar();
  // Adds an item and reads the CT-e file (a CT-e or its processed file) into it. A file that
  // cannot be read, holds no CT-e or fails to load part-way raises zv::Erro with the reader's
  // message, and no item is left behind: a half-read document must never be signed or printed.
  // What the model cannot carry is listed in the item's Divergencias.
  void CarregarArquivo(const std::string& caminho);

  IConhecimentoWS& Item(int indice) override { return Items(indice); }

 private:
  TZevuCTe& dono_;
  std::vector<std::unique_ptr<Conhecimento>> itens_;
};

}  // namespace zv
