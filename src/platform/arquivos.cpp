#include "platform/arquivos.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/data_hora.h"
#include "platform/erro.h"

namespace fs = std::filesystem;

namespace zv {

namespace {
std::string& CaminhoExecutavelDefinido() {
  static std::string caminho;
  return caminho;
}
}  // namespace

char SeparadorPasta() {
  return static_cast<char>(fs::path::preferred_separator);
}

bool ArquivoExiste(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_regular_file(caminho, ec);
}

bool PastaExiste(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_directory(caminho, ec);
}

bool CriarPasta(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::create_directory(caminho, ec) && !ec;
}

void ForcarPastas(const std::string& caminho) {
  std::error_code ec;
  if (caminho.empty()) throw Erro("Unable to create directory");
  if (fs::is_directory(caminho, ec)) return;
  fs::create_directories(caminho, ec);
  if (ec) throw Erro("Unable to create directory (" + ec.message() + ")");
  if (!fs::is_directory(caminho, ec)) throw Erro("Unable to create directory");
}

bool ApagarArquivo(const std::string& caminho) {
  std::error_code ec;
  return fs::remove(caminho, ec) && !ec;
}

bool RenomearArquivo(const std::string& de, const std::string& para) {
  std::error_code ec;
  fs::rename(de, para, ec);
  return !ec;
}

std::string PastaDoCaminho(const std::string& caminho) {
  const std::size_t pos = caminho.find_last_of(SeparadorPasta());
  return pos == std::string::npos ? std::string() : caminho.substr(0, pos + 1);
}

std::string NomeDoArquivo(const std::string& caminho) {
  const std::size_t pos = caminho.find_last_of(SeparadorPasta());
  return pos == std::string::npos ? caminho : caminho.substr(pos + 1);
}

std::string TrocarExtensao(const std::string& caminho, const std::string& extensao) {
  const std::size_t barra = caminho.find_last_of(SeparadorPasta());
  const std::size_t ponto = caminho.find_last_of('.');
  if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra))
    return caminho + extensao;
  return caminho.substr(0, ponto) + extensao;
}

bool TentarLerArquivo(const std::string& caminho, std::string& conteudo) {
  // A folder opens as an empty stream: it is not a file that could be read.
  if (!ArquivoExiste(caminho)) return false;
  std::ifstream in(caminho, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  conteudo = ss.str();
  return !in.bad();
}

std::string LerArquivo(const std::string& caminho) {
  std::string conteudo;
  if (!TentarLerArquivo(caminho, conteudo))
    throw Erro("Não foi possível abrir o arquivo: " + caminho);
  return conteudo;
}

void GravarArquivo(const std::string& caminho, std::string_view conteudo) {
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  if (!out) throw Erro("Cannot create file \"" + caminho + "\"");
  out.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  out.close();
  if (!out) throw Erro("Cannot write file \"" + caminho + "\"");
}

std::string ComQuebrasCRLF(std::string_view texto) {
  std::string out;
  out.reserve(texto.size() + 64);
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

void AfastarArquivoExistente(const std::string& caminho, const std::string& extensao) {
  if (!ArquivoExiste(caminho)) return;
  const std::string base =
      TrocarExtensao(caminho, "") + FormatarDataHora("yyyymmdd-hhnnss", Agora());
  std::string destino = base + extensao;
  // Two runs within the same second must not overwrite the first one's copy either.
  for (int n = 1; ArquivoExiste(destino); ++n) destino = base + "-" + std::to_string(n) + extensao;
  if (!RenomearArquivo(caminho, destino)) throw Erro("Cannot rename \"" + caminho + "\"");
}

std::string CaminhoDoExecutavel() {
  if (!CaminhoExecutavelDefinido().empty()) return CaminhoExecutavelDefinido();
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string PastaDoExecutavel() {
  return PastaDoCaminho(CaminhoDoExecutavel());
}

void DefinirCaminhoDoExecutavel(const std::string& caminho) {
  CaminhoExecutavelDefinido() = caminho;
}

bool TextoInseguroParaNome(std::string_view texto) {
  return texto.find('/') != std::string_view::npos || texto.find('\\') != std::string_view::npos ||
         texto.find("..") != std::string_view::npos;
}

}  // namespace zv
