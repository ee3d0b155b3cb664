/*
 * Keeps the pending journal as one text file per access key, named key + ".pendente" inside the
 * journal folder. Every path goes through Arquivo, which refuses any key that is not 44 digits or
 * capital letters, so keys with separators or dots never become file names. Registrar writes a
 * record as name=value lines, Ler parses them back field by field, and Listar reads every such
 * file and orders the records by send time. IdentificarFrete hashes chosen parts of a signed CT-e
 * so the same freight can be recognised when it is issued again.
 */
#include "component/diario_pendentes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr const char* kExtensao = ".pendente";

// Exactly 44 characters of '0'-'9' or 'A'-'Z'; lower case, separators and dots fail, and Listar
// skips file names that fail this test.
bool ChaveSegura(const std::string& chave) {
  if (chave.size() != 44) return false;
  return std::all_of(chave.begin(), chave.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// Returns the text from the opening tag up to, not including, the closing tag: "<a><b>x</b></a>"
// with "b" gives "<b>x". Only an unprefixed tag without attributes is found, and a missing tag
// yields empty.
std::string Elemento(const std::string& xml, const std::string& nome) {
  const auto inicio = xml.find("<" + nome + ">");
  if (inicio == std::string::npos) return {};
  const auto fim = xml.find("</" + nome + ">", inicio);
  return fim == std::string::npos ? std::string() : xml.substr(inicio, fim - inicio);
}

// 64-bit FNV-1a over the bytes, written as 16 lower-case hex digits with leading zeros; the buffer
// has 17 bytes for the terminator.
std::string Fnv1a(const std::string& texto) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : texto) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace

// Keeps key positions 0-1 and 6-33, dropping 2-5 and everything from 34 on, so the emission-form
// digit at 34 takes no part; a key not 44 long is returned unchanged.
std::string TRegistroPendente::ChaveNatural() const {
  return chave.size() == 44 ? chave.substr(0, 2) + chave.substr(6, 28) : chave;
}

TDiarioPendentes::TDiarioPendentes(std::string pasta) : pasta_(std::move(pasta)) {}

std::string TDiarioPendentes::Arquivo(const std::string& chave) const {
  if (!ChaveSegura(chave)) throw Erro("Chave de acesso inválida no diário de pendentes: " + chave);
  return pasta_ + chave + kExtensao;
}

void TDiarioPendentes::Registrar(const TRegistroPendente& r) const {
  // Arquivo runs first so an invalid key raises before the folder is created.
  const std::string arquivo = Arquivo(r.chave);
  ForcarPastas(pasta_);
  GravarArquivo(arquivo, "chave=" + r.chave + "\nenviadoEm=" + std::to_string(r.enviadoEm) +
                             "\nsituacao=" + r.situacao + "\nfrete=" + r.frete +
                             "\nsubstituto=" + r.substituto + "\n");
}

void TDiarioPendentes::Remover(const std::string& chave) const {
  const std::string arquivo = Arquivo(chave);
  if (ArquivoExiste(arquivo) && !ApagarArquivo(arquivo))
    throw Erro("Não foi possível retirar " + chave + " do diário de pendentes (" + arquivo + ")");
}

std::optional<TRegistroPendente> TDiarioPendentes::Ler(const std::string& chave) const {
  std::string texto;
  // An absent or unreadable file yields no record instead of raising; an invalid key still raises
  // through Arquivo.
  if (!TentarLerArquivo(Arquivo(chave), texto)) return std::nullopt;
  TRegistroPendente r;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = texto.substr(inicio, fim - inicio);
    inicio = fim + 1;
    const auto igual = linha.find('=');
    // Lines without '=' are skipped; the name is compared untrimmed, only the value is trimmed,
    // and unknown names are ignored.
    if (igual == std::string::npos) continue;
    const std::string nome = linha.substr(0, igual), valor = Trim(linha.substr(igual + 1));
    if (nome == "chave") r.chave = valor;
    if (nome == "situacao") r.situacao = valor;
    if (nome == "frete") r.frete = valor;
    if (nome == "substituto") r.substituto = valor;
    // enviadoEm is taken only when the value is all digits, so a signed or garbled value leaves it
    // at 0.
    if (nome == "enviadoEm" && !valor.empty() &&
        std::all_of(valor.begin(), valor.end(), [](char c) { return c >= '0' && c <= '9'; }))
      r.enviadoEm = static_cast<std::time_t>(std::stoll(valor));
  }
  // A record is its file's name: what the text says cannot point elsewhere.
  if (r.chave != chave) r.chave = chave;
  return r;
}

std::vector<TRegistroPendente> TDiarioPendentes::Listar() const {
  std::vector<TRegistroPendente> registros;
  std::error_code ec;
  // The error_code overload makes a missing folder give an empty list instead of throwing.
  for (const auto& e : std::filesystem::directory_iterator(pasta_, ec)) {
    const std::string nome = e.path().filename().string();
    if (!TerminaCom(nome, kExtensao)) continue;
    const std::string chave = nome.substr(0, nome.size() - std::string(kExtensao).size());
    if (!ChaveSegura(chave)) continue;
    if (auto r = Ler(chave)) registros.push_back(*r);
  }
  // Ties on send time are broken by key, so repeated listings come out in the same order.
  std::sort(registros.begin(), registros.end(),
            [](const TRegistroPendente& a, const TRegistroPendente& b) {
              return a.enviadoEm != b.enviadoEm ? a.enviadoEm < b.enviadoEm : a.chave < b.chave;
            });
  return registros;
}

// Each element's text is appended with '|' even when absent, keeping positions fixed: with only
// vPrest present the input is "||||<vPrest>...||||".
std::string TDiarioPendentes::IdentificarFrete(const std::string& xmlCTe) {
  std::string partes;
  for (const char* nome : {"rem", "exped", "receb", "dest", "vPrest", "infDoc", "toma3", "toma4"})
    partes += Elemento(xmlCTe, nome) + "|";
  return Fnv1a(partes);
}

}  // namespace zv
