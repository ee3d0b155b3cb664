#pragma once
// An installed instance of the program configured against the SEFAZ simulator: its certificate
// store holds the test carrier's certificate, webservices.ini points every authority at the
// simulator and the test CA is trusted.
#include <filesystem>
#include <string>
#include <vector>

#include "support/pki.h"
#include "support/simulador_sefaz.h"
#include "support/test_support.h"

namespace zvtest {

// The road CT-e described in TXT that the end-to-end tests emit.
inline std::string TxtExemplo() {
  return PastaFonte() + "/tests/fixtures/txt/cte_rodoviario.txt";
}

// The TXT example keeps lines of groups layout 4.00 dropped: its authorisation is followed by
// this alert on the next line (which, as every extra line, starts with one blank).
inline const std::string kAlertaExemplo =
    " ignorado: não faz parte do leiaute 4.00: INFCTENORM.SEG (linha 23), INFCTENORM.RODO.CTRB "
    "(linha 26), INFCTENORM.RODO.MOTO (linha 29), INFCTENORM.RODO.MOTO (linha 30), "
    "INFCTENORM.RODO.VEIC (linha 31), INFCTENORM.RODO.VEIC.PROP (linha 32), INFCTENORM.RODO.VEIC "
    "(linha 33), INFCTENORM.RODO.VEIC.LACRODO (linha 34), INFCTENORM.RODO.VEIC.LACRODO (linha 35), "
    "INFCTENORM.RODO.VEIC.PROP (linha 36)";

class InstanciaSefaz : public Instancia {
 public:
  // `certificado` names the test PKI's certificate in the store, `cnpj` the issuer of the INI.
  explicit InstanciaSefaz(const SimuladorSefaz& sefaz, const std::string& extraIni = "",
                          const std::string& uf = "SP", const std::string& certificado = "empresa",
                          const std::string& cnpj = kCnpjEmpresa)
      : InstanciaSefaz(sefaz.Url(), extraIni, uf, certificado, cnpj) {}
  // Against any authority at this address (a hostile one, say). `certificado` names the test
  // PKI's certificate in the store, `cnpj` the issuer of the INI.
  explicit InstanciaSefaz(const std::string& url, const std::string& extraIni = "",
                          const std::string& uf = "SP", const std::string& certificado = "empresa",
                          const std::string& cnpj = kCnpjEmpresa) {
    const PkiTeste& pki = Pki();
    std::filesystem::create_directory(Arquivo("Certificados"));
    std::filesystem::copy_file(pki.Pfx(certificado),
                               Arquivo("Certificados/" + certificado + ".pfx"));
    GravarTexto(Arquivo("webservices.ini"), "[Geral]\nTodos=" + url + "\n");
    GravarIniBasico("TZD=-03:00\n[WebService]\nUF=" + uf + "\nAmbiente=2\nArquivoCA=" +
                    pki.caBundle + "\n[Emitente]\nCNPJ=" + cnpj + "\n" + extraIni);
  }

  ResultadoProcesso Rodar(const std::vector<std::string>& argumentos,
                          std::vector<std::string> ambiente = {}) const {
    ambiente.push_back("ZEVUVAR_CERT_SENHA=" + Pki().senha);
    return Instancia::Rodar(argumentos, ambiente);
  }

  // The result file's line (without line end) and the log's content.
  std::string Resultado() const { return Linha(LerTexto(Arquivo("saida.txt"))); }
  std::string Log() const {
    return std::filesystem::exists(Arquivo("zevuvar.log")) ? LerTexto(Arquivo("zevuvar.log")) : "";
  }

  static std::string Linha(const std::string& texto) { return texto.substr(0, texto.find('\r')); }
  static std::string Coluna(const std::string& linha, std::size_t inicio, std::size_t largura) {
    if (linha.size() <= inicio) return "";
    std::string c = linha.substr(inicio, largura);
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c;
  }
  static std::string Mensagem(const std::string& linha) { return Coluna(linha, 83, 100); }
  static std::string Chave(const std::string& linha) { return Coluna(linha, 38, 44); }
  static std::string Protocolo(const std::string& linha) { return Coluna(linha, 203, 18); }
};

}  // namespace zvtest
