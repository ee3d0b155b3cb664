// A carrier registered with a CNPJ that has letters, and customers registered the same way:
// issued, queried, printed and cancelled against the simulator; and the one key check that every
// command taking a key runs before anything is built or sent.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/chave_acesso.h"
#include "e2e/instancia_sefaz.h"
#include "platform/texto.h"
#include "security/validacao_schema.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

std::string Trocar(const std::string& texto, const std::string& de, const std::string& para) {
  EXPECT_NE(texto.find(de), std::string::npos) << de;
  return zv::SubstituirPrimeiro(texto, de, para);
}

// The example CT-e of the issuer 12.ABC.345/01DE-35, whose sender and addressee also have
// letters in their CNPJ (the addressee typed in lower case, as a calling system may).
std::string TxtAlfanumerico() {
  std::string txt = LerTexto(zvtest::TxtExemplo());
  // The check digit the calling system gives is the one of the new key.
  txt = Trocar(txt, "|1|1|8|2|0|0|ERP", "|1|1|9|2|0|0|ERP");
  txt = Trocar(txt, "EMIT|11222333000181|", std::string("EMIT|") + zvtest::kCnpjAlfanumerico + "|");
  txt = Trocar(txt, "REM|61741596000175|", "REM|0X0J92JY000196|");
  txt = Trocar(txt, "DEST|27384916000149|", "DEST|ab1cd2ef000170|");
  txt = Trocar(txt, "AUTXML|08371529000123", "AUTXML|AB.1CD.2EF/0001-70");
  return txt;
}

std::string TextoDoPdf(const std::string& pdf) {
  return zvtest::Executar({"pdftotext", "-layout", pdf, "-"}).saida;
}

// The barcodes zbarimg finds on page 1 of the PDF.
std::string CodigosDoPdf(const std::string& pdf, const PastaTemporaria& pasta) {
  const std::string base = pasta.Arquivo("pagina");
  zvtest::Executar(
      {"pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile", pdf, base});
  return zvtest::Executar({"zbarimg", "--quiet", base + ".png"}).saida;
}

}  // namespace

TEST(CnpjAlfanumerico, EmiteConsultaImprimeECancela) {
  PastaTemporaria dados, trabalho;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz, "", "SP", "alfanumerico", "12.abc.345/01de-35");
  const std::string txt = inst.Arquivo("cte.txt");
  zvtest::GravarTexto(txt, TxtAlfanumerico());

  inst.Rodar({"/EMITIRCT", txt});
  std::string linha = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  const std::string chave = InstanciaSefaz::Chave(linha);
  EXPECT_EQ(chave.substr(6, 14), zvtest::kCnpjAlfanumerico);
  EXPECT_EQ(zv::ChaveInvalida(chave), "");
  const std::string protocolo = InstanciaSefaz::Protocolo(linha);

  // Every CNPJ as the schemas want it: upper case, no mask; and the signed CT-e valid against the
  // authorities' current package.
  const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      proc, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;
  for (const char* cnpj : {"12ABC34501DE35", "0X0J92JY000196", "AB1CD2EF000170"})
    EXPECT_NE(proc.find(std::string("<CNPJ>") + cnpj + "</CNPJ>"), std::string::npos) << cnpj;
  EXPECT_NE(proc.find("Id=\"CTe" + chave + "\""), std::string::npos);
  EXPECT_NE(proc.find("<Reference URI=\"#CTe" + chave + "\">"), std::string::npos);

  // The key as a calling system may type it, in lower case: the same CT-e.
  inst.Rodar({"/CONSULTARCT", zv::Minusculas(chave)});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "100-") << linha;

  const std::string pdf = inst.Arquivo("pdf/" + chave + ".pdf");
  fs::remove(pdf);
  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + chave + "-cte.xml")});
  ASSERT_TRUE(fs::exists(pdf)) << inst.Resultado();
  const std::string texto = TextoDoPdf(pdf);
  for (const char* esperado : {"12.ABC.345/01DE-35", "0X.0J9.2JY/0001-96", "AB.1CD.2EF/0001-70"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  EXPECT_NE(texto.find(chave.substr(0, 4) + " " + chave.substr(4, 4) + " " + chave.substr(8, 4)),
            std::string::npos)
      << texto;
  EXPECT_NE(CodigosDoPdf(pdf, trabalho).find("CODE-128:" + chave), std::string::npos);

  inst.Rodar({"/CANCELARCT", chave, protocolo, "Erro na digitacao do tomador do servico"});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "135-") << linha;
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + chave + "-can.xml")) ||
              fs::exists(inst.Arquivo("xml/" + chave + "-1-Can.xml")));
}

TEST(CnpjAlfanumerico, ChaveRecusadaAntesDeQualquerPedido) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string valida = "3526050X0J92JY000196570010000006041448679011";
  std::string digitoErrado = valida;
  digitoErrado.back() = '2';
  const std::string letraForaDoLugar = "35A6050X0J92JY000196570010000006041448679011";
  struct Caso {
    std::vector<std::string> argumentos;
    std::string operacao, mensagem;
  } casos[] = {
      {{"/CONSULTARCT", digitoErrado},
       "CONSULTAR",
       "ERR-Chave do CT-e invalida: dígito verificador inválido (informado 2, "
       "calculado 1)"},
      {{"/CONSULTARCT", valida.substr(0, 43)},
       "CONSULTAR",
       "ERR-Chave do CT-e invalida: deve ter 44 caracteres e tem 43"},
      {{"/CONSULTARCT", ""}, "CONSULTAR", "ERR-Chave do CT-e invalida: não informada"},
      {{"/CANCELARCT", letraForaDoLugar, "135260000000001", "Erro na digitacao do tomador"},
       "CANCELAR",
       "ERR-Chave do CT-e invalida: caractere inválido na posição 3 (letras só nas posições 7 a "
       "18)"},
      {{"/EMITIRCC", digitoErrado, inst.Ini(), "1"},
       "EMITIRCC",
       "ERR-Chave do CT-e invalida: dígito verificador inválido (informado 2, "
       "calculado 1)"},
      {{"/EMITIRCC", valida.substr(1), inst.Ini(), "1"},
       "EMITIRCC",
       "ERR-A chave do CT-e nao possui 44 digitos"},
      {{"/DESACORDO", digitoErrado, "1", "Observacao do tomador"},
       "DESACORDO",
       "ERR-Chave do CT-e invalida: dígito verificador inválido (informado 2, "
       "calculado 1)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.argumentos[0] + " " + c.argumentos[1]);
    inst.Rodar(c.argumentos);
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), c.operacao);
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem) << linha;
  }
  // Nothing was signed, asked or kept under a name built from those keys.
  for (const char* pasta : {"xml", "autorizados", "pdf"}) {
    if (fs::exists(inst.Arquivo(pasta))) {
      EXPECT_TRUE(fs::is_empty(inst.Arquivo(pasta))) << pasta;
    }
  }
}

// An integrator without the source tree makes the test PKI with the installed simulator, starts
// the simulator on it and issues a CT-e with the A1 it made: numeric and alphanumeric CNPJ.
TEST(CnpjAlfanumerico, PkiDeTesteDoSimuladorInstalado) {
  struct Caso {
    std::string cnpj, txt;
  } casos[] = {{"11222333000181", LerTexto(zvtest::TxtExemplo())},
               {"12ABC34501DE35", TxtAlfanumerico()}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cnpj);
    PastaTemporaria pki, dados;
    const std::string simulador = zvtest::PastaBin() + "/zevuvar-sefaz";
    // The password the program reads is the one the PKCS#12 file gets.
    const std::vector<std::string> senha = {"ZEVUVAR_CERT_SENHA=segredo-do-teste"};
    const zvtest::ResultadoProcesso gerada = zvtest::Executar(
        {simulador, "--gerar-pki", pki.Caminho(), "--cnpj", zv::Minusculas(c.cnpj)}, senha);
    ASSERT_EQ(gerada.codigo, 0) << gerada.saida;
    for (const char* nome : {"ca-bundle.pem", "servidor.pem", "servidor.key"})
      EXPECT_TRUE(fs::exists(pki.Arquivo(nome))) << nome;
    const std::string pfx = pki.Arquivo(c.cnpj + ".pfx");
    ASSERT_TRUE(fs::exists(pfx)) << gerada.saida;
    EXPECT_EQ(fs::status(pfx).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(pki.Arquivo("servidor.key")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    zvtest::ProcessoFundo sefaz(
        {simulador, "--porta", "0", "--dados", dados.Caminho(), "--certificado",
         pki.Arquivo("servidor.pem"), "--chave", pki.Arquivo("servidor.key"), "--ca-clientes",
         pki.Arquivo("ca-bundle.pem"), "--schemas", zvtest::PastaBin() + "/Schemas"});
    const std::string prefixo = "escutando em ";
    ASSERT_EQ(sefaz.PrimeiraLinha().rfind(prefixo, 0), 0u) << sefaz.PrimeiraLinha();
    const std::string url = sefaz.PrimeiraLinha().substr(prefixo.size());

    zvtest::Instancia inst;
    fs::create_directory(inst.Arquivo("Certificados"));
    fs::copy_file(pfx, inst.Arquivo("Certificados/empresa.pfx"));
    zvtest::GravarTexto(inst.Arquivo("webservices.ini"), "[Geral]\nTodos=" + url + "\n");
    inst.GravarIniBasico("TZD=-03:00\n[WebService]\nUF=SP\nAmbiente=2\nArquivoCA=" +
                         pki.Arquivo("ca-bundle.pem") + "\n[Emitente]\nCNPJ=" + c.cnpj + "\n");
    zvtest::GravarTexto(inst.Arquivo("cte.txt"), c.txt);
    inst.Rodar({"/EMITIRCT", inst.Arquivo("cte.txt")}, senha);
    const std::string linha = InstanciaSefaz::Linha(LerTexto(inst.Arquivo("saida.txt")));
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
    EXPECT_EQ(InstanciaSefaz::Chave(linha).substr(6, 14), c.cnpj) << linha;
  }

  // A CNPJ with a wrong check digit makes no PKI.
  PastaTemporaria pki;
  const zvtest::ResultadoProcesso recusada =
      zvtest::Executar({zvtest::PastaBin() + "/zevuvar-sefaz", "--gerar-pki", pki.Caminho(),
                        "--cnpj", "11222333000182"});
  EXPECT_EQ(recusada.codigo, 1);
  EXPECT_NE(recusada.saida.find("CNPJ inválido: 11222333000182"), std::string::npos)
      << recusada.saida;
  EXPECT_FALSE(fs::exists(pki.Arquivo("11222333000182.pfx")));
}
