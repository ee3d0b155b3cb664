#pragma once
// What the simulated authority keeps between requests and between runs: a data folder.
//
//   DIR/protocolo.seq                  last protocol sequence number handed out
//   DIR/.trava                         lock file; every change holds it (several runs may share
//   DIR) DIR/cte/<chave>/cte.xml            the authorised CT-e exactly as received (signed)
//   DIR/cte/<chave>/protCTe.xml        its authorisation protocol
//   DIR/cte/<chave>/eventos/<ordem>-<tpEvento>-<nSeqEvento>.xml
//                                      each registered event (procEventoCTe), numbered in the
//                                      order of registration (three digits each number)
//   DIR/cadastro/<CNPJ ou CPF>.ini     the registry: [Contribuinte] IE, UF, xNome, cSit
//
// A CT-e is cancelled when its cancellation event (110111) is registered.
#include <string>
#include <vector>

namespace zv::sim {

struct Contribuinte {
  std::string CNPJ, CPF, IE, UF, xNome;
  int cSit = 1;  // 1: enabled
};

class BaseSimulada {
 public:
  // Creates the folders when missing; raises zv::Erro when it cannot.
  explicit BaseSimulada(std::string pasta);

  // Holds the folder's lock (across processes and threads) while alive.
  class Trava {
   public:
    explicit Trava(const std::string& arquivo);
    ~Trava();
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

   private:
    int fd_;
  };
  Trava Travar() const;

  // The next protocol number: type 1 (the state's own authority), state code, two-digit year
  // and a sequence of ten digits shared by every service.
  std::string NovoProtocolo(const std::string& cUF, int ano) const;

  // Keys are 44 digits (checked: they become folder names).
  bool CTeExiste(const std::string& chave) const;
  void GravarCTe(const std::string& chave, const std::string& cte,
                 const std::string& protCTe) const;
  std::string LerProtCTe(const std::string& chave) const;  // "" when unknown
  std::string LerCTe(const std::string& chave) const;      // "" when unknown
  // The keys of every authorised CT-e.
  std::vector<std::string> Chaves() const;

  bool EventoExiste(const std::string& chave, const std::string& tpEvento, int nSeqEvento) const;
  void GravarEvento(const std::string& chave, const std::string& tpEvento, int nSeqEvento,
                    const std::string& procEvento) const;
  std::string LerEvento(const std::string& chave, const std::string& tpEvento,
                        int nSeqEvento) const;
  // Every registered event of the CT-e (procEventoCTe texts), in registration order.
  std::vector<std::string> LerEventos(const std::string& chave) const;

  void GravarContribuinte(const Contribuinte& c) const;
  // By CNPJ, CPF or IE, whichever is given first, within the state.
  std::vector<Contribuinte> ProcurarContribuintes(const std::string& UF, const std::string& IE,
                                                  const std::string& CNPJ,
                                                  const std::string& CPF) const;

 private:
  std::string PastaDoCTe(const std::string& chave) const;
  std::string ArquivoDoEvento(const std::string& chave, const std::string& tpEvento,
                              int nSeqEvento) const;
  std::string pasta_;
};

}  // namespace zv::sim
