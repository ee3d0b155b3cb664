#pragma once
// What the end-to-end tests of the event commands share: an authorised CT-e to act on, the
// checks of a signed event file, and small readers of the texts they produce.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/servidor_smtp.h"
#include "e2e/instancia_sefaz.h"
#include "platform/texto.h"
#include "security/validacao_schema.h"
#include "security/verificacao_assinatura.h"

namespace zvtest {

struct Autorizado {
  std::string chave, protocolo;
};

// Emits the sample CT-e; its key and authorisation protocol.
inline Autorizado Emitir(const InstanciaSefaz& inst) {
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  return {InstanciaSefaz::Chave(linha), InstanciaSefaz::Protocolo(linha)};
}

inline std::string Schema(const std::string& nome) {
  return PastaBin() + "/Schemas/" + nome;
}

// The signed event file: the event schema, its detail's schema and the signature.
inline void ConferirEventoAssinado(const std::string& arquivo, const std::string& detalhe) {
  ASSERT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
  const std::string xml = LerTexto(arquivo);
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(xml, Schema("eventoCTe_v4.00.xsd"), motivo)) << motivo;
  EXPECT_TRUE(zv::ValidarElementoContraSchema(xml, detalhe, Schema(detalhe + "_v4.00.xsd"), motivo))
      << motivo;
  const auto verificacao = Executar({"xmlsec1", "--verify", "--trusted-pem", Pki().caRaiz,
                                     "--untrusted-pem", Pki().caIntermediaria, "--id-attr:Id",
                                     "http://www.portalfiscal.inf.br/cte:infEvento", arquivo});
  EXPECT_EQ(verificacao.codigo, 0) << verificacao.saida;
}

// The text of the first element `tag` (searched from the start of `texto`).
inline std::string Entre(const std::string& texto, const std::string& tag) {
  const std::size_t de = texto.find("<" + tag + ">");
  const std::size_t ate = texto.find("</" + tag + ">", de);
  if (de == std::string::npos || ate == std::string::npos) return "";
  return texto.substr(de + tag.size() + 2, ate - de - tag.size() - 2);
}

// The processed event kept beside the authorised CT-e: valid as a whole, its detail valid, the
// event's signature verified against the test CA, and the answer's protocol the line's.
inline std::string ConferirProcEvento(const InstanciaSefaz& inst, const std::string& nome,
                                      const std::string& detalhe, const std::string& protocolo,
                                      const std::string& cStat = "135") {
  const std::string arquivo = inst.Arquivo("autorizados/" + nome);
  EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
  if (!std::filesystem::exists(arquivo)) return "";
  const std::string proc = LerTexto(arquivo);
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(proc, Schema("procEventoCTe_v4.00.xsd"), motivo))
      << motivo;
  EXPECT_TRUE(
      zv::ValidarElementoContraSchema(proc, detalhe, Schema(detalhe + "_v4.00.xsd"), motivo))
      << motivo;
  const auto assinatura = zv::VerificarAssinatura(proc, LerTexto(zvtest::Pki().caBundle));
  EXPECT_TRUE(assinatura.valida) << assinatura.motivo;
  const std::string retorno = proc.substr(proc.find("<retEventoCTe"));
  EXPECT_EQ(Entre(retorno, "nProt"), protocolo);
  EXPECT_EQ(Entre(retorno, "cStat"), cStat);
  return proc;
}

// The message column, found by characters (a message with accents has more bytes).
inline std::string MensagemDe(const std::string& linha) {
  return zv::TrimDireita(zv::Utf8Meio(linha, 83, 100));
}

// A moment `segundos` from now in the offset the test instances are configured with (-03:00):
// as the event layout writes it without the zone, and as the DACTE prints it.
struct Momento {
  std::string iso, impresso;
};
inline Momento AgoraEmBrasilia(long segundos = 0) {
  const std::time_t instante = std::time(nullptr) - 3 * 3600 + segundos;
  std::tm t{};
  gmtime_r(&instante, &t);
  char iso[32], impresso[32];
  std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", &t);
  std::strftime(impresso, sizeof impresso, "%d/%m/%Y %H:%M:%S", &t);
  return {iso, impresso};
}

// The configuration lines of the e-mail sender for the SMTP server of the test.
inline std::string EmailIni(int porta, const std::string& extra = "") {
  return "RazaoSocial=EMPRESA TESTE LTDA\n[Email]\nHost=127.0.0.1\nPort=" + std::to_string(porta) +
         "\nSSL=N\nTLS=S\nUser=" + kUsuarioSmtp + "\nPass=" + kSenhaSmtp +
         "\nEmail=cte@transportes.test\n" + extra;
}

// Another instance of the same carrier group, configured as its branch (another CNPJ and its
// own certificate).
inline void TornarFilial(const InstanciaSefaz& inst) {
  std::string ini = LerTexto(inst.Ini());
  ini.replace(ini.find(kCnpjEmpresa), 14, kCnpjFilial);
  GravarTexto(inst.Ini(), ini);
  std::filesystem::remove(inst.Arquivo("Certificados/empresa.pfx"));
  std::filesystem::copy_file(Pki().Pfx("filial"), inst.Arquivo("Certificados/filial.pfx"));
}

// Runs the rows of the table under "## Examples run by the tests" of a page of docs/, one after
// the other, each expecting its message: `KEY` stands for `chave`, `PROTOCOL` for the protocol
// column of the last line of a command in `registram`, `NOW` for the current moment and
// `exemplos/...` for the file under docs/. Double quotes group blanks. The number of rows run.
inline std::size_t RodarExemplosDaPagina(const InstanciaSefaz& inst, const std::string& pagina,
                                         const std::string& chave,
                                         const std::vector<std::string>& registram) {
  const std::regex linha(R"(^\| `zevuvar ([^`]*)` \| `([^`]*)` \|$)");
  const std::regex parte(R"x("([^"]*)"|(\S+))x");
  bool naTabela = false;
  std::size_t rodados = 0;
  std::string protocolo;
  std::istringstream in(LerTexto(PastaFonte() + "/docs/" + pagina));
  for (std::string l; std::getline(in, l);) {
    if (zv::ComecaCom(l, "## ")) naTabela = l == "## Examples run by the tests";
    std::smatch m;
    if (!naTabela || !std::regex_match(l, m, linha)) continue;
    std::vector<std::string> argumentos;
    const std::string comando = m[1].str();
    for (auto p = std::sregex_iterator(comando.begin(), comando.end(), parte);
         p != std::sregex_iterator(); ++p) {
      std::string a = (*p)[1].matched ? (*p)[1].str() : (*p)[2].str();
      if (a == "KEY") a = chave;
      if (a == "PROTOCOL") a = protocolo;
      if (a == "NOW") a = AgoraEmBrasilia().impresso;
      if (zv::ComecaCom(a, "exemplos/")) a = PastaFonte() + "/docs/" + a;
      argumentos.push_back(a);
    }
    inst.Rodar(argumentos);
    const std::string resultado = inst.Resultado();
    // The message column holds its first 100 characters.
    EXPECT_EQ(MensagemDe(resultado), zv::TrimDireita(zv::Utf8Esquerda(m[2].str(), 100)))
        << comando << "\n"
        << resultado;
    for (const std::string& c : registram)
      if (argumentos.front() == c) protocolo = InstanciaSefaz::Protocolo(resultado);
    ++rodados;
  }
  return rodados;
}

}  // namespace zvtest
