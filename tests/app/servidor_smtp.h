#pragma once
// The loopback SMTP server of the e-mail tests (smtp_servidor.py beside this file) and the
// messages it kept.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pki.h"
#include "support/processo_fundo.h"
#include "support/test_support.h"

namespace zvtest {

inline constexpr const char* kUsuarioSmtp = "remetente.teste";
inline constexpr const char* kSenhaSmtp = "Zq7-senha-SMTP-de-teste";

// A message as the server kept it, decoded by Python's e-mail parser.
struct MensagemRecebida {
  std::string bruto;     // the message as received
  std::string envelope;  // "DE ...", "PARA ..." lines, "USUARIO ..."
  std::string assunto, de, para, corpo;
  std::vector<std::string> anexos;  // "name\ttype"
  std::vector<std::string> conteudos;
};

class ServidorSmtp {
 public:
  // modo: "starttls" or "implicito"; the messages go to `pasta`.
  ServidorSmtp(const std::string& modo, const std::string& pasta)
      : pasta_(pasta),
        processo_({std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                   PastaFonte() + "/tests/app/smtp_servidor.py", "--modo", modo, "--pasta", pasta,
                   "--certificado", Pki().servidorCert, "--chave", Pki().servidorChave, "--usuario",
                   kUsuarioSmtp, "--senha", kSenhaSmtp},
                  pasta + "/servidor.log") {
    const std::string linha = processo_.PrimeiraLinha();
    if (linha.rfind("porta ", 0) != 0)
      throw std::runtime_error("SMTP test server did not start: " + linha +
                               LerTexto(pasta + "/servidor.log"));
    porta_ = std::stoi(linha.substr(6));
  }

  int Porta() const { return porta_; }

  // Folders of the messages received, in order.
  std::vector<std::string> Mensagens() const {
    std::vector<std::string> lista;
    for (const auto& e : std::filesystem::directory_iterator(pasta_)) {
      const std::string nome = e.path().filename().string();
      if (e.is_directory() && nome.rfind("mensagem", 0) == 0 && nome.find('.') == std::string::npos)
        lista.push_back(e.path().string());
    }
    std::sort(lista.begin(), lista.end());
    return lista;
  }

  // "ok MECHANISM" / "falha MECHANISM" lines, one per AUTH attempt.
  std::string Autenticacoes() const {
    const std::string arquivo = pasta_ + "/autenticacoes.txt";
    return std::filesystem::exists(arquivo) ? LerTexto(arquivo) : std::string();
  }

  static MensagemRecebida Ler(const std::string& pasta) {
    MensagemRecebida m;
    m.bruto = LerTexto(pasta + "/mensagem.eml");
    m.envelope = LerTexto(pasta + "/envelope.txt");
    m.assunto = LerTexto(pasta + "/assunto.txt");
    m.de = LerTexto(pasta + "/de.txt");
    m.para = LerTexto(pasta + "/para.txt");
    m.corpo = LerTexto(pasta + "/corpo.txt");
    const std::string lista = LerTexto(pasta + "/anexos.txt");
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = lista.find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
      m.anexos.push_back(lista.substr(inicio, fim - inicio));
      m.conteudos.push_back(LerTexto(pasta + "/anexos/" + std::to_string(m.anexos.size())));
    }
    return m;
  }

 private:
  std::string pasta_;
  ProcessoFundo processo_;
  int porta_ = 0;
};

}  // namespace zvtest
