#pragma once
// Import of the sectioned TXT description of a CT-e: one line per section, fields separated by
// "|", field 0 the section keyword. An "IDE" line starts a new document; every other section
// fills the document started last. The first field that fails its check ends the import with
// that field's message (zv::Erro); the documents already added stay where they were put.
#include <string>
#include <string_view>

namespace zv {

class TCTe;

// Where the imported documents go: the component's document collection, or anything else that
// can hold CT-e models.
class TDestinoImportacao {
 public:
  virtual ~TDestinoImportacao() = default;
  // Empties the collection before the file is read.
  virtual void Limpar() = 0;
  // Appends a new document, with the presets of the settings already applied (type, model,
  // application version, environment, emission form, time-zone suffix), and returns its model.
  // The reference must stay valid while the import runs.
  virtual TCTe& Adicionar() = 0;
  // The issuer's own message of the document added last.
  virtual void DefinirMensagemEmissor(const std::string& mensagem) = 0;
  // The document added last lacks a section the layout requires (`mensagem` names it). A
  // description read to be looked at may be partial; one to be issued is refused before it is
  // signed.
  virtual void SecaoExigidaAusente(const std::string& mensagem) { (void)mensagem; }
  // What the caller must hear about the document added last: lines that were read but reach no
  // CT-e ("ignorado: ...").
  virtual void DefinirAlerta(const std::string& alerta) = 0;
};

// Reads the file (at most kTamanhoMaximoEntrada bytes; its text by the rule of
// TextoEntradaParaUtf8). Raises zv::Erro when the file cannot be read, is too large, mixes
// encodings, repeats a section that a CT-e holds once, or a line is rejected.
void ImportarTXT(const std::string& caminho, TDestinoImportacao& destino);
// The same over the file's bytes.
void ImportarTextoTXT(std::string_view conteudo, TDestinoImportacao& destino);

}  // namespace zv
