/*
 * Keeps the simulated authority's state as plain files under one folder, so separate runs and
 * processes see the same CT-e, events, registry and protocol counter. Each method that takes a key
 * goes through PastaDoCTe first, which throws Erro on a bad key, then reads or writes whole files.
 * Reads return an empty string for anything missing. Trava serialises changes across processes
 * with flock. The read-then-write steps here (the protocol counter, the event order number) act as
 * one step only while the caller holds that lock.
 */
#include "base_simulada.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "identificacao.h"
#include "platform/arquivo_ini.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv::sim {

namespace fs = std::filesystem;

namespace {

// True only when s has exactly tamanho characters, all ASCII digits. Passing s.size() turns it
// into a plain all-digits test, which is also true for an empty string.
bool SoDigitos(const std::string& s, std::size_t tamanho) {
  return s.size() == tamanho &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string TresDigitos(int n) {
  return PreencherEsquerda(std::to_string(n), 3, '0');
}

// A reader never sees half a file: the platform's write replaces the name in one step.
void GravarInteiro(const std::string& caminho, const std::string& conteudo) {
  try {
    GravarArquivo(caminho, conteudo);
  } catch (const std::exception&) {
    throw Erro("Não foi possível gravar " + caminho);
  }
}

// Empty both when the file is missing or unreadable and when it is empty, which is why "" means
// unknown in the readers below.
std::string LerSeExistir(const std::string& caminho) {
  std::string conteudo;
  return TentarLerArquivo(caminho, conteudo) ? conteudo : std::string();
}

// Event files of a CT-e, sorted by their order number.
std::vector<fs::path> ArquivosDeEventos(const std::string& pasta) {
  std::vector<fs::path> arquivos;
  std::error_code ec;
  // The error_code overload makes a missing folder yield no files instead of throwing, so a CT-e
  // without events gives an empty list.
  for (const auto& e : fs::directory_iterator(pasta, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".xml") arquivos.push_back(e.path());
  }
  // Names start with the zero-padded order number, so path order is registration order: "002-…"
  // sorts before "010-…".
  std::sort(arquivos.begin(), arquivos.end());
  return arquivos;
}

}  // namespace

BaseSimulada::BaseSimulada(std::string pasta) : pasta_(std::move(pasta)) {
  ForcarPastas(pasta_ + "/cte");
  ForcarPastas(pasta_ + "/cadastro");
}

BaseSimulada::Trava::Trava(const std::string& arquivo)
    : fd_(::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  if (fd_ < 0) throw Erro("Não foi possível abrir " + arquivo);
  // flock blocks until no other descriptor holds the exclusive lock. A signal interrupting the
  // wait (EINTR) retries; any other failure closes the descriptor before throwing.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      throw Erro("Não foi possível travar " + arquivo);
    }
  }
}

BaseSimulada::Trava::~Trava() {
  ::close(fd_);
}

// Returned by value although Trava can be neither copied nor moved: the prvalue is built directly
// in the caller's variable (C++17 guaranteed elision), and the lock lasts until that variable is
// destroyed.
BaseSimulada::Trava BaseSimulada::Travar() const {
  return Trava(pasta_ + "/.trava");
}

// A missing, empty or non-numeric counter file starts at 1. The number is saved before it is
// returned, so a caller that fails afterwards leaves a gap, not a reused number. Example: file
// "41", cUF "35", ano 2025 give sequence 42 and "1"+"35"+"25"+"0000000042". The file keeps the
// full count; only the text is cut to ten digits.
std::string BaseSimulada::NovoProtocolo(const std::string& cUF, int ano) const {
  const std::string arquivo = pasta_ + "/protocolo.seq";
  long long sequencia = 0;
  const std::string atual = Trim(LerSeExistir(arquivo));
  if (!atual.empty() && SoDigitos(atual, atual.size())) sequencia = std::stoll(atual);
  ++sequencia;
  GravarInteiro(arquivo, std::to_string(sequencia) + "\n");
  return "1" + cUF + PreencherEsquerda(std::to_string(ano % 100), 2, '0') +
         PreencherEsquerda(std::to_string(sequencia % 10000000000LL), 10, '0');
}

std::string BaseSimulada::PastaDoCTe(const std::string& chave) const {
  // Letters only where an issuer's CNPJ may have them; nothing that could leave the folder.
  if (chave.size() != 44 || !CaracteresDaChave(chave))
    throw Erro("Chave de acesso inválida: " + chave);
  return pasta_ + "/cte/" + chave;
}

bool BaseSimulada::CTeExiste(const std::string& chave) const {
  return ArquivoExiste(PastaDoCTe(chave) + "/protCTe.xml");
}

void BaseSimulada::GravarCTe(const std::string& chave, const std::string& cte,
                             const std::string& protCTe) const {
  const std::string pasta = PastaDoCTe(chave);
  ForcarPastas(pasta + "/eventos");
  GravarInteiro(pasta + "/cte.xml", cte);
  // Written last: the CT-e exists once its protocol does.
  GravarInteiro(pasta + "/protCTe.xml", protCTe);
}

std::string BaseSimulada::LerProtCTe(const std::string& chave) const {
  return LerSeExistir(PastaDoCTe(chave) + "/protCTe.xml");
}

std::string BaseSimulada::LerCTe(const std::string& chave) const {
  return LerSeExistir(PastaDoCTe(chave) + "/cte.xml");
}

std::string BaseSimulada::ArquivoDoEvento(const std::string& chave, const std::string& tpEvento,
                                          int nSeqEvento) const {
  // tpEvento must be six digits before it enters a file name. Example: "110111" with nSeqEvento 1
  // gives the suffix "-110111-001.xml", which matches "003-110111-001.xml" whatever its order
  // prefix.
  if (!SoDigitos(tpEvento, 6)) throw Erro("Tipo de evento inválido: " + tpEvento);
  const std::string sufixo = "-" + tpEvento + "-" + TresDigitos(nSeqEvento) + ".xml";
  for (const fs::path& p : ArquivosDeEventos(PastaDoCTe(chave) + "/eventos")) {
    if (TerminaCom(p.filename().string(), sufixo)) return p.string();
  }
  return {};
}

bool BaseSimulada::EventoExiste(const std::string& chave, const std::string& tpEvento,
                                int nSeqEvento) const {
  return !ArquivoDoEvento(chave, tpEvento, nSeqEvento).empty();
}

void BaseSimulada::GravarEvento(const std::string& chave, const std::string& tpEvento,
                                int nSeqEvento, const std::string& procEvento) const {
  if (EventoExiste(chave, tpEvento, nSeqEvento)) {
    throw Erro("Evento já registrado: " + chave + " " + tpEvento);
  }
  const std::string pasta = PastaDoCTe(chave) + "/eventos";
  ForcarPastas(pasta);
  // One more than the event files already present: with two stored, the new file starts "003-".
  const int ordem = static_cast<int>(ArquivosDeEventos(pasta).size()) + 1;
  GravarInteiro(
      pasta + "/" + TresDigitos(ordem) + "-" + tpEvento + "-" + TresDigitos(nSeqEvento) + ".xml",
      procEvento);
}

std::string BaseSimulada::LerEvento(const std::string& chave, const std::string& tpEvento,
                                    int nSeqEvento) const {
  const std::string arquivo = ArquivoDoEvento(chave, tpEvento, nSeqEvento);
  return arquivo.empty() ? std::string() : LerSeExistir(arquivo);
}

// Each subfolder name under cte is returned as a key, in directory iteration order, which the
// standard leaves unspecified.
std::vector<std::string> BaseSimulada::Chaves() const {
  std::vector<std::string> chaves;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pasta_ + "/cte", ec))
    if (e.is_directory(ec)) chaves.push_back(e.path().filename().string());
  return chaves;
}

std::vector<std::string> BaseSimulada::LerEventos(const std::string& chave) const {
  std::vector<std::string> eventos;
  for (const fs::path& p : ArquivosDeEventos(PastaDoCTe(chave) + "/eventos")) {
    eventos.push_back(LerSeExistir(p.string()));
  }
  return eventos;
}

// The file is named after the CNPJ when one is given, else the CPF. A document of neither form is
// dropped without error, so it never becomes part of a path.
void BaseSimulada::GravarContribuinte(const Contribuinte& c) const {
  const std::string documento = !c.CNPJ.empty() ? c.CNPJ : c.CPF;
  // A CNPJ (letters in its first 12 characters since July 2026) or a CPF, nothing else.
  if (!FormaDeCNPJ(documento) && !SoDigitos(documento, 11)) return;
  TArquivoIni ini(pasta_ + "/cadastro/" + documento + ".ini");
  ini.GravarTexto("Contribuinte", c.CNPJ.empty() ? "CPF" : "CNPJ", documento);
  ini.GravarTexto("Contribuinte", "IE", c.IE);
  ini.GravarTexto("Contribuinte", "UF", c.UF);
  ini.GravarTexto("Contribuinte", "xNome", c.xNome);
  ini.GravarTexto("Contribuinte", "cSit", std::to_string(c.cSit));
  ini.Salvar();
}

// Reads every registry file in name order. It keeps those whose UF equals the given one, ignoring
// case, and that match the first non-empty criterion among IE (ignoring case), CNPJ and CPF. With
// all three empty, nothing matches; a file without cSit reads as 1.
std::vector<Contribuinte> BaseSimulada::ProcurarContribuintes(const std::string& UF,
                                                              const std::string& IE,
                                                              const std::string& CNPJ,
                                                              const std::string& CPF) const {
  std::vector<Contribuinte> achados;
  std::error_code ec;
  std::vector<fs::path> arquivos;
  for (const auto& e : fs::directory_iterator(pasta_ + "/cadastro", ec)) {
    if (e.is_regular_file() && e.path().extension() == ".ini") arquivos.push_back(e.path());
  }
  std::sort(arquivos.begin(), arquivos.end());
  for (const fs::path& p : arquivos) {
    const TArquivoIni ini(p.string());
    Contribuinte c;
    c.CNPJ = ini.LerTexto("Contribuinte", "CNPJ", "");
    c.CPF = ini.LerTexto("Contribuinte", "CPF", "");
    c.IE = ini.LerTexto("Contribuinte", "IE", "");
    c.UF = ini.LerTexto("Contribuinte", "UF", "");
    c.xNome = ini.LerTexto("Contribuinte", "xNome", "");
    c.cSit = ini.LerInteiro("Contribuinte", "cSit", 1);
    if (!IguaisSemCaixa(c.UF, UF)) continue;
    const bool confere = !IE.empty()     ? IguaisSemCaixa(c.IE, IE)
                         : !CNPJ.empty() ? c.CNPJ == CNPJ
                                         : !CPF.empty() && c.CPF == CPF;
    if (confere) achados.push_back(c);
  }
  return achados;
}

}  // namespace zv::sim
