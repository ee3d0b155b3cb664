// "/EMITIRCT" as a calling system runs it: the built program, the simulator on loopback, a real
// SMTP server, and the files it leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/servidor_smtp.h"
#include "e2e/instancia_sefaz.h"
#include "security/validacao_schema.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;
using zvtest::TxtExemplo;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Arquivos(const std::string& pasta) {
  std::vector<std::string> nomes;
  if (fs::exists(pasta))
    for (const auto& e : fs::directory_iterator(pasta))
      nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

bool Contem(const std::vector<std::string>& nomes, const std::string& nome) {
  return std::find(nomes.begin(), nomes.end(), nome) != nomes.end();
}

// STARTTLS by default; "SSL=S\nTLS=N\n" as `seguranca` gives TLS from the first byte.
std::string EmailIni(int porta, const std::string& extra = "",
                     const std::string& seguranca = "SSL=N\nTLS=S\n") {
  return "[Email]\nHost=127.0.0.1\nPort=" + std::to_string(porta) + "\n" + seguranca +
         "User=" + zvtest::kUsuarioSmtp + "\nPass=" + zvtest::kSenhaSmtp +
         "\nEmail=cte@transportes.test\nNome=Transportes Teste\nAssunto=CT-e :nct\n"
         "Mensagem=Segue o CT-e :nct.\\eObrigado.\n" +
         extra;
}

}  // namespace

TEST(Emitir, TxtAutorizadoArmazenadoImpressoEEnviado) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  InstanciaSefaz inst(sefaz, EmailIni(smtp.Porta()));
  inst.Rodar({"/EMITIRCT", TxtExemplo(), "-EMAIL", "destino@cliente.test"});

  const std::string linha = inst.Resultado();
  const std::string chave = InstanciaSefaz::Chave(linha);
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  EXPECT_EQ(chave.size(), 44u);
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 184, 18), "0");
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha).size(), 15u) << linha;
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 222, 19).size(), 19u) << linha;  // dd/mm/yyyy hh:nn:ss
  EXPECT_NE(inst.Log().find(InstanciaSefaz::Protocolo(linha)), std::string::npos);

  const auto enviados = Arquivos(inst.Arquivo("xml"));
  ASSERT_TRUE(Contem(enviados, chave + "-cte.xml"));
  ASSERT_TRUE(Contem(enviados, chave + "-ass.xml"));
  EXPECT_EQ(LerTexto(inst.Arquivo("xml/" + chave + "-cte.xml")),
            LerTexto(inst.Arquivo("xml/" + chave + "-ass.xml")));

  const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      proc, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;
  EXPECT_NE(proc.find("<nProt>" + InstanciaSefaz::Protocolo(linha) + "</nProt>"),
            std::string::npos);

  EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + chave + ".pdf")));

  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("destino@cliente.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("CT-e 1520"), std::string::npos) << msg.assunto;
  ASSERT_EQ(msg.anexos.size(), 2u);
  EXPECT_EQ(msg.anexos[0].substr(0, 48), chave + ".pdf");
  EXPECT_EQ(msg.anexos[1].substr(0, 52), chave + "-cte.xml");
  EXPECT_EQ(msg.conteudos[1], proc);
  EXPECT_EQ(msg.bruto.find(zvtest::kSenhaSmtp), std::string::npos);
  EXPECT_FALSE(fs::exists(inst.Arquivo("saida.err")));
}

TEST(Emitir, EmailComTlsImplicito) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("implicito", correio.Caminho());
  InstanciaSefaz inst(
      sefaz, EmailIni(smtp.Porta(), "Destinatarios=fixo@cliente.test\n", "SSL=S\nTLS=N\n"));
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e");
  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u) << (fs::exists(inst.Arquivo("saida.err"))
                                          ? LerTexto(inst.Arquivo("saida.err"))
                                          : std::string());
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("fixo@cliente.test"), std::string::npos);
  EXPECT_EQ(msg.anexos.size(), 2u);
}

TEST(Emitir, XmlAssinadoDeOutraEmissao) {
  PastaTemporaria dadosA, dadosB;
  std::string assinado;
  {
    SimuladorSefaz sefaz(dadosA.Caminho());
    InstanciaSefaz inst(sefaz);
    inst.Rodar({"/EMITIRCT", TxtExemplo()});
    const std::string chave = InstanciaSefaz::Chave(inst.Resultado());
    ASSERT_EQ(chave.size(), 44u) << inst.Resultado();
    assinado = LerTexto(inst.Arquivo("xml/" + chave + "-ass.xml"));
  }
  SimuladorSefaz sefaz(dadosB.Caminho());
  InstanciaSefaz inst(sefaz);
  zvtest::GravarTexto(inst.Arquivo("entrada.XmL"), assinado);
  inst.Rodar({"/emitirct", inst.Arquivo("entrada.XmL")});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + InstanciaSefaz::Chave(linha) + "-cte.xml")));
}

TEST(Emitir, RejeicaoSoNoArquivoDeResultado) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {"recepcao:rejeitar=215"});
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 6), "ERRO: ") << linha;
  EXPECT_NE(linha.find("Rejeição: Falha no schema XML"), std::string::npos) << linha;
  EXPECT_EQ(InstanciaSefaz::Chave(linha).size(), 44u);
  EXPECT_EQ(inst.Log().find("EMITIRCT"), std::string::npos);
  EXPECT_TRUE(Arquivos(inst.Arquivo("autorizados")).empty());
}

TEST(Emitir, DuplicidadeResolvidaPelaConsulta) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string primeira = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(primeira), "100-Autorizado o uso do CT-e") << primeira;
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string segunda = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(segunda).substr(0, 4), "100-") << segunda;
  EXPECT_EQ(InstanciaSefaz::Protocolo(segunda), InstanciaSefaz::Protocolo(primeira));
  // The second processed file does not overwrite the first: both are kept.
  const auto autorizados = Arquivos(inst.Arquivo("autorizados"));
  EXPECT_EQ(autorizados.size(), 2u);
  const std::string chave = InstanciaSefaz::Chave(segunda);
  const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
  EXPECT_NE(proc.find("<nProt>" + InstanciaSefaz::Protocolo(primeira) + "</nProt>"),
            std::string::npos);
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      proc, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;
}

TEST(Emitir, EmailInalcancavelVaiParaArquivoErr) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  // A port where nothing listens.
  InstanciaSefaz inst(sefaz, EmailIni(1, "Destinatarios=destino@cliente.test\n"));
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e");
  ASSERT_TRUE(fs::exists(inst.Arquivo("saida.err")));
  const std::string erro = LerTexto(inst.Arquivo("saida.err"));
  EXPECT_FALSE(erro.empty());
  EXPECT_EQ(erro.find(zvtest::kSenhaSmtp), std::string::npos);
}

TEST(Emitir, AbrirPdfPelaOpcao) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string registro = inst.Arquivo("aberto.txt");
  const std::string abridor = inst.Arquivo("abridor.sh");
  zvtest::GravarTexto(abridor, "#!/bin/sh\necho \"$1\" > " + registro + "\n");
  fs::permissions(abridor, fs::perms::owner_all);
  inst.Rodar({"/EMITIRCT", TxtExemplo(), "-abrirpdf=s"}, {"ZEVUVAR_ABRIR_PDF=" + abridor});
  const std::string chave = InstanciaSefaz::Chave(inst.Resultado());
  for (int i = 0; i < 100 && !fs::exists(registro); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(registro)) << inst.Resultado();
  EXPECT_EQ(LerTexto(registro), inst.Arquivo("pdf/") + chave + ".pdf\n");
}

TEST(Emitir, ArquivoInexistente) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", "/nao/existe/o'arquivo.txt"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()),
            "Arquivo '/nao/existe/o''arquivo.txt' informado nao existe");
  EXPECT_NE(inst.Log().find("informado nao existe"), std::string::npos);
}
