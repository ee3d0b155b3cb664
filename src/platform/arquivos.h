#pragma once
// File and folder helpers over std::filesystem. Failures raise zv::Erro with the cause.
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// The native folder separator as text.
char SeparadorPasta();
bool ArquivoExiste(const std::string& caminho);
bool PastaExiste(const std::string& caminho);
// Creates one folder; false when it cannot (a missing parent included).
bool CriarPasta(const std::string& caminho);
// Creates the folder with all its missing parents; raises "Unable to create directory" when the
// path is empty or cannot be created.
void ForcarPastas(const std::string& caminho);
bool ApagarArquivo(const std::string& caminho);
bool RenomearArquivo(const std::string& de, const std::string& para);
// Folder part of a path, with its final separator ("" when there is none).
std::string PastaDoCaminho(const std::string& caminho);
std::string NomeDoArquivo(const std::string& caminho);
std::string TrocarExtensao(const std::string& caminho, const std::string& extensao);

std::string LerArquivo(const std::string& caminho);  // raises when it cannot be read
bool TentarLerArquivo(const std::string& caminho, std::string& conteudo);
// Reads a regular file of at most `limite` bytes: its size is checked before a byte is read and
// the read stops after `limite` + 1 bytes (a file that grows meanwhile), so an oversized file
// never costs its size in memory. `tamanho` gets the size found when it exceeds the limit.
enum class TLeituraLimitada { Lida, Ilegivel, Excede };
TLeituraLimitada LerArquivoAte(const std::string& caminho, std::uintmax_t limite,
                               std::string& conteudo, std::uintmax_t& tamanho);
// What a written file must survive besides the end of the process.
enum class TDurabilidade {
  // A crash of the machine must not lose it, or a document is lost (the authorised CT-e, a
  // registered event, the signed CT-e kept while its answer is awaited, the settings): the file
  // and then its folder entry are flushed to disk before the write returns.
  Documento,
  // A trace that loses nothing when a crash takes it (exchange records, copies, the PDF, which
  // is printed again from the authorised CT-e, the result line): written whole or not at all,
  // left to the system's write-back.
  Rastro,
};
// Writes the bytes as they are, replacing the file, so that the name only ever holds a complete
// file: written to a temporary name in the same folder, renamed over the name and, for a
// document, flushed to disk with its folder. A write that fails part-way removes the temporary
// file and leaves an earlier file of that name as it was; raises on failure. Every file the
// program keeps is written through here.
void GravarArquivo(const std::string& caminho, std::string_view conteudo,
                   TDurabilidade durabilidade = TDurabilidade::Documento);
// Writes a result: an existing FIFO or device (a caller's pipe, the terminal) is written at once,
// without waiting for a reader (no reader is a failure); any other name is written as
// GravarArquivo does, so that a link under that name is replaced, never written through, and a
// failed write leaves the earlier file (a result line is a trace: not flushed to disk); a file of
// that name in a folder where no file can be created is rewritten in place when it is a plain file
// with no other name. Raises on failure.
void GravarArquivoDeSaida(const std::string& caminho, std::string_view conteudo);
// Appends the bytes in one write at the end of the file (created when missing), so that lines of
// runs at the same time never mix. Raises on failure.
void AcrescentarArquivo(const std::string& caminho, std::string_view conteudo);
// Writes the file as GravarArquivo does; an earlier file of that name is moved aside as
// AfastarArquivoExistente does, unless it holds the same bytes (then it is the one kept).
void GravarGuardandoAnterior(const std::string& caminho, std::string_view conteudo,
                             const std::string& extensao);
// Removes the temporary files of GravarArquivo's pattern in `pasta` that a killed run left
// behind (those older than an hour: no write lasts that long). Never raises.
void LimparTemporariosOrfaos(const std::string& pasta);
// The temporary name of a write: hidden, beside the final name, unique to the process and write.
std::string NomeTemporarioDeGravacao(const std::string& caminho);
// Line breaks (CR LF, LF, CR) become CR LF and a final CR LF is added: how XML and text files of
// the program are written.
std::string ComQuebrasCRLF(std::string_view texto);

// "yyyymmddhhnnss-PID-N": the local time, the process id and a count within the process. Files
// named after it never collide, neither between processes running at the same time nor within
// one process.
std::string CarimboUnico();

// When the file exists, renames it to its name without extension + the local time as
// "YYYYMMDD-HHMMSS" + `extensao`, so that a new file of the same name never overwrites it.
// Raises when it cannot be moved.
void AfastarArquivoExistente(const std::string& caminho, const std::string& extensao);

// The running executable's full path and its folder (with a final separator).
std::string CaminhoDoExecutavel();
std::string PastaDoExecutavel();
// Tests may point the program's own folder elsewhere.
void DefinirCaminhoDoExecutavel(const std::string& caminho);

// True when the text holds a folder separator or "..": such a text never becomes part of a path.
bool TextoInseguroParaNome(std::string_view texto);

}  // namespace zv
