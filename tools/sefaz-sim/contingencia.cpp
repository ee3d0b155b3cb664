/*
 * Keeps, for each state's IBGE code, whether the state's own authority is down and whether its SVC
 * is active, and maps each state to the SVC and path owner that serve it. The constructor fills
 * both sets from the command-line lists and records the control file's current text. ForaDoAr and
 * SvcAtiva work under one mutex: on every call they reread the file and replace both sets, but
 * only when the text has changed and every list in it parses. AtendeComoSvc combines the mappings
 * with ForaDoAr to decide whether a request to a path owner is answered as an SVC.
 */
#include "contingencia.h"

#include <array>
#include <utility>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv::sim {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 27> kEstados = {{
    {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"},
    {"TO", "17"}, {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"},
    {"PE", "26"}, {"AL", "27"}, {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"},
    {"RJ", "33"}, {"SP", "35"}, {"PR", "41"}, {"SC", "42"}, {"RS", "43"}, {"MS", "50"},
    {"MT", "51"}, {"GO", "52"}, {"DF", "53"},
}};

// AP, MS, MT, PE, RR and SP.
bool AtendidoPelaSvcRs(const std::string& cUF) {
  return cUF == "16" || cUF == "50" || cUF == "51" || cUF == "26" || cUF == "14" || cUF == "35";
}

// Always returns at least one part: "" gives one empty part and "SP,,MG" gives "SP", "" and "MG",
// so callers must skip empty parts.
std::vector<std::string> Partes(const std::string& texto, char separador) {
  std::vector<std::string> partes(1);
  for (char c : texto) {
    if (c == separador)
      partes.emplace_back();
    else
      partes.back() += c;
  }
  return partes;
}

}  // namespace

std::string CodigoDoEstado(const std::string& sigla) {
  for (const auto& [s, c] : kEstados)
    if (sigla == s) return c;
  return {};
}

std::string TpEmisDaSvc(const std::string& cUF) {
  return AtendidoPelaSvcRs(cUF) ? "7" : "8";
}

std::string NomeDaSvc(const std::string& tpEmis) {
  return tpEmis == "7" ? "SVC-RS" : "SVC-SP";
}

std::string AutoridadeDoEstado(const std::string& cUF) {
  // Only these five states have paths of their own; any other code, unknown ones included, falls
  // to the shared paths under 43.
  if (cUF == "31" || cUF == "35" || cUF == "41" || cUF == "50" || cUF == "51") return cUF;
  return "43";
}

std::string AutoridadeDaSvc(const std::string& tpEmis) {
  return tpEmis == "7" ? "43" : "35";
}

Contingencia::Contingencia(std::string pastaDados, const std::vector<std::string>& foraDoAr,
                           const std::vector<std::string>& svc)
    : arquivo_(std::move(pastaDados) + "/contingencia.ini") {
  // merge moves in each code not yet present, so repeated options add up and duplicates collapse.
  for (const std::string& l : foraDoAr) foraDoAr_.merge(LerLista(l));
  for (const std::string& l : svc) svc_.merge(LerLista(l));
  // What a test left from an earlier run is not read: only a change made while this one runs.
  TentarLerArquivo(arquivo_, conteudo_);
}

std::set<std::string> Contingencia::LerLista(const std::string& lista) {
  std::set<std::string> codigos;
  for (std::string sigla : Partes(lista, ',')) {
    sigla = Maiusculas(Trim(sigla));
    if (sigla.empty()) continue;
    const std::string codigo = CodigoDoEstado(sigla);
    if (codigo.empty()) throw Erro("UF desconhecida: " + sigla);
    codigos.insert(codigo);
  }
  return codigos;
}

void Contingencia::Recarregar() {
  std::string texto;
  // Runs with mutex_ already held by ForaDoAr or SvcAtiva. A missing or unreadable file, or the
  // same text as last time, keeps the current sets.
  if (!TentarLerArquivo(arquivo_, texto) || texto == conteudo_) return;
  // Recorded before parsing, so a text that fails to parse is not parsed again on each call; only
  // its next change is read.
  conteudo_ = texto;
  // Both sets start empty, so a key absent from the file clears its list: a file holding only
  // "SVC=SP" also brings every state back up.
  std::set<std::string> foraDoAr, svc;
  for (std::string linha : Partes(SubstituirTodos(texto, "\r", ""), '\n')) {
    const auto igual = linha.find('=');
    if (igual == std::string::npos) continue;
    // Keys match regardless of case and surrounding spaces. Lines without '=', such as the section
    // header, are skipped, and a later line with the same key replaces an earlier one.
    const std::string chave = Minusculas(Trim(linha.substr(0, igual)));
    try {
      if (chave == "foradoar") foraDoAr = LerLista(linha.substr(igual + 1));
      if (chave == "svc") svc = LerLista(linha.substr(igual + 1));
    } catch (const std::exception&) {
      // A half-written or wrong list leaves the switches as they were.
      return;
    }
  }
  foraDoAr_ = std::move(foraDoAr);
  svc_ = std::move(svc);
}

bool Contingencia::ForaDoAr(const std::string& cUF) {
  std::lock_guard<std::mutex> trava(mutex_);
  Recarregar();
  return foraDoAr_.count(cUF) > 0;
}

bool Contingencia::SvcAtiva(const std::string& cUF) {
  std::lock_guard<std::mutex> trava(mutex_);
  Recarregar();
  return svc_.count(cUF) > 0;
}

bool Contingencia::AtendeComoSvc(const std::string& autoridade, const std::string& cUF) {
  // For PE (26) the SVC is SVC-RS, whose paths are 43, and those are also PE's own paths, so 43
  // answers as SVC only while PE is down. For SP (35) the SVC paths 43 differ from its own 35, so
  // 43 always answers as its SVC.
  if (autoridade != AutoridadeDaSvc(TpEmisDaSvc(cUF))) return false;
  // Where the state's own authority and its SVC share the paths, the SVC answers while the state
  // is down.
  return autoridade != AutoridadeDoEstado(cUF) || ForaDoAr(cUF);
}

}  // namespace zv::sim
