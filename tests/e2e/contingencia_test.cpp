// Contingency as a carrier lives it: the state's authority down, the SVC standing in for it, CT-e
// sent without an answer, the journal of pending CT-e and the return to normal, against the
// simulator's outage and SVC switches.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "e2e/apoio_eventos.h"
#include "e2e/instancia_sefaz.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

const std::string kContingencia =
    "[Contingencia]\nModo=automatica\nJustificativa=SEFAZ autorizadora fora do ar\n";

std::string Substituir(std::string texto, const std::string& de, const std::string& para) {
  for (auto pos = texto.find(de); pos != std::string::npos; pos = texto.find(de, pos + para.size()))
    texto.replace(pos, de.size(), para);
  return texto;
}

// The example TXT of another state and number, with the check digit of its normal key.
std::string TxtDe(const InstanciaSefaz& inst, const std::string& uf, int nCT) {
  std::string txt = LerTexto(zvtest::TxtExemplo());
  const std::string numero = std::to_string(nCT);
  std::string cUF = "35";
  if (uf == "MG") {
    // The carrier's branch in Minas Gerais.
    cUF = "31";
    txt = Substituir(txt, "IDE|35|", "IDE|31|");
    txt = Substituir(txt, "3509502|CAMPINAS|SP", "3106200|BELO HORIZONTE|MG");
    txt = Substituir(txt, "3509502|CAMPINAS|13060904|SP", "3106200|BELO HORIZONTE|30130000|MG");
  }
  int dv = 0;
  zv::CalcularDVChave(dv, cUF + "2612" + "11222333000181" + "57" + "001" +
                              std::string(9 - numero.size(), '0') + numero + "1" + "10254367");
  txt = Substituir(txt, "|1520|2026-12-10T09:45:00|1|1|8|",
                   "|" + numero + "|2026-12-10T09:45:00|1|1|" + std::to_string(dv) + "|");
  const std::string caminho = inst.Arquivo("cte-" + uf + numero + ".txt");
  zvtest::GravarTexto(caminho, txt);
  return caminho;
}

std::string TxtNumero(const InstanciaSefaz& inst, int nCT) {
  return TxtDe(inst, "SP", nCT);
}

// The result file's text without blanks: a long message goes on over the following lines.
std::string SemBrancos(std::string texto) {
  std::string r;
  for (char c : texto)
    if (c != ' ' && c != '\r' && c != '\n') r += c;
  return r;
}
bool Diz(const InstanciaSefaz& inst, const std::string& trecho) {
  return SemBrancos(LerTexto(inst.Arquivo("saida.txt"))).find(SemBrancos(trecho)) !=
         std::string::npos;
}

// What the running simulator is told: which states are down, which SVC are active.
void Controlar(const std::string& dados, const std::string& foraDoAr, const std::string& svc) {
  zvtest::GravarTexto(dados + "/contingencia.ini",
                      "[Contingencia]\nForaDoAr=" + foraDoAr + "\nSVC=" + svc + "\n");
}

std::vector<std::string> Pendentes(const InstanciaSefaz& inst) {
  std::vector<std::string> chaves;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(inst.Arquivo("xml/pendentes"), ec))
    chaves.push_back(e.path().stem().string());
  std::sort(chaves.begin(), chaves.end());
  return chaves;
}

std::string Pdf(const std::string& caminho) {
  return zvtest::Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", caminho, "-"}).saida;
}

// The program started in the instance's folder with `comando` ("/EMITIRCT" of `txt`, or
// "/PENDENTES") and killed (SIGKILL) once a CT-e is in the journal, while the authority still
// works on its request.
void MatarDuranteOEnvio(const InstanciaSefaz& inst, const std::string& txt,
                        const std::string& comando = "/EMITIRCT") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(inst.Pasta().c_str()) != 0) _exit(127);
    setenv("ZEVUVAR_CERT_SENHA", zvtest::Pki().senha.c_str(), 1);
    const std::string programa = inst.Programa();
    execl(programa.c_str(), programa.c_str(), comando.c_str(), txt.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 400 && Pendentes(inst).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Time for the request to reach the authority, which holds it longer than this.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(Pendentes(inst).size(), 1u);
}

}  // namespace

// SP is served by SVC-RS, MG by SVC-SP: with the state's authority down and its SVC active, the
// CT-e is rebuilt with the SVC's emission form (a new key) and authorised there.
TEST(Contingencia, SvcAutorizaComNovaChaveQuandoASefazDoEstadoEstaFora) {
  const struct {
    std::string uf;
    char tpEmis;
    std::string svc;
  } casos[] = {{"SP", '7', "SVC-RS"}, {"MG", '8', "SVC-SP"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.uf);
    PastaTemporaria dados;
    SimuladorSefaz sefaz(dados.Caminho(), {}, {"--fora-do-ar", caso.uf, "--svc", caso.uf});
    InstanciaSefaz inst(sefaz, kContingencia, caso.uf);
    const std::string txt = caso.uf == "SP" ? zvtest::TxtExemplo() : TxtDe(inst, "MG", 1520);
    inst.Rodar({"/EMITIRCT", txt});

    const std::string texto = LerTexto(inst.Arquivo("saida.txt"));
    const std::string linha = inst.Resultado();
    ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << texto;
    const std::string chave = InstanciaSefaz::Chave(linha);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(chave[34], caso.tpEmis);
    EXPECT_EQ(InstanciaSefaz::Protocolo(linha)[0], caso.tpEmis) << linha;
    EXPECT_NE(texto.find("Autorizado em contingência na " + caso.svc + " (tpEmis " +
                         std::string(1, caso.tpEmis) + ")"),
              std::string::npos)
        << texto;
    const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
    EXPECT_NE(proc.find("<tpEmis>" + std::string(1, caso.tpEmis) + "</tpEmis>"), std::string::npos);
    // The SVC takes no date nor reason of entry into contingency: those are the paper form's.
    EXPECT_EQ(proc.find("<dhCont>"), std::string::npos);
    const std::string dacte = Pdf(inst.Arquivo("pdf/" + chave + ".pdf"));
    EXPECT_NE(dacte.find(InstanciaSefaz::Protocolo(linha)), std::string::npos);
    EXPECT_NE(dacte.find(caso.svc), std::string::npos) << dacte;
    EXPECT_TRUE(Pendentes(inst).empty());
    // The SVC answers for its own CT-e while the state's authority is still down.
    inst.Rodar({"/CONSULTARCT", chave});
    EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e")
        << LerTexto(inst.Arquivo("saida.txt"));
    EXPECT_EQ(InstanciaSefaz::Protocolo(inst.Resultado()), InstanciaSefaz::Protocolo(linha));
  }
}

TEST(Contingencia, ManualVaiDiretoParaASvcEAutomaticaVoltaAoNormal) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {}, {"--svc", "SP"});
  InstanciaSefaz manual(sefaz,
                        "[Contingencia]\nModo=manual\nJustificativa=Queda do link com a "
                        "SEFAZ de origem\n");
  manual.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  const std::string linha = manual.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  EXPECT_EQ(InstanciaSefaz::Chave(linha)[34], '7');

  // Automatic: the state's authority answers 107, the CT-e goes home.
  InstanciaSefaz automatica(sefaz, kContingencia);
  automatica.Rodar({"/EMITIRCT", TxtNumero(automatica, 1521)});
  const std::string normal = automatica.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(normal), "100-Autorizado o uso do CT-e") << normal;
  EXPECT_EQ(InstanciaSefaz::Chave(normal)[34], '1');
  EXPECT_EQ(InstanciaSefaz::Protocolo(normal)[0], '1');
  EXPECT_EQ(LerTexto(automatica.Arquivo("saida.txt")).find("contingência"), std::string::npos);
}

TEST(Contingencia, SemSvcAtivaOuSemJustificativaNadaEEnviado) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {}, {"--fora-do-ar", "SP"});
  const struct {
    std::string ini, espera;
  } casos[] = {
      {kContingencia,
       "a SVC-RS não está ativa para SP (114-SVC-RS desabilitada pela SEFAZ de Origem)"},
      {"[Contingencia]\nModo=automatica\nJustificativa=curta\n", "Justificativa (15 a 255"},
      {"[Contingencia]\nModo=talvez\n", "Modo de contingência inválido"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.ini);
    InstanciaSefaz inst(sefaz, caso.ini);
    inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
    const std::string linha = inst.Resultado();
    EXPECT_TRUE(Diz(inst, caso.espera)) << LerTexto(inst.Arquivo("saida.txt"));
    EXPECT_EQ(linha.find("100-"), std::string::npos);
    EXPECT_TRUE(Pendentes(inst).empty());
    EXPECT_FALSE(fs::exists(inst.Arquivo("autorizados")) &&
                 !fs::is_empty(inst.Arquivo("autorizados")));
  }
  // With contingency off the emission stays as it always was: sent home, no answer.
  InstanciaSefaz desligada(sefaz);
  desligada.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  EXPECT_NE(desligada.Resultado().find("ERRO: "), std::string::npos);
}

// An SVC-authorised CT-e is cancelled at the SVC, even while the state's authority is down; the
// SVC takes no other event.
TEST(Contingencia, CancelamentoDoCTeDaSvcVaiParaASvc) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {}, {"--fora-do-ar", "SP", "--svc", "SP"});
  InstanciaSefaz inst(sefaz, kContingencia);
  inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  const std::string linha = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  inst.Rodar({"/CANCELARCT", InstanciaSefaz::Chave(linha), InstanciaSefaz::Protocolo(linha),
              "Frete emitido em duplicidade pelo operador"});
  const std::string cancelamento = inst.Resultado();
  EXPECT_NE(cancelamento.find("135-"), std::string::npos) << cancelamento;
}

// A CT-e sent in normal emission whose answer never came: it stays pending, its number is refused
// in contingency (the tool's own rule, then the SVC's 539 when the journal is gone), the freight
// goes out in the SVC under a new number, and /PENDENTES, once the state's authority is back,
// finds the first one authorised and says it must be cancelled.
TEST(Contingencia, EnviadoAntesDaQuedaFicaPendenteENaoReutilizaONumero) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {"recepcao:atrasar=4000*1"});
  InstanciaSefaz inst(sefaz, kContingencia + "[WebService]\nTimeout=1\n");
  inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  const std::string semResposta = LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_NE(semResposta.find("ERRO: "), std::string::npos);
  EXPECT_TRUE(Diz(inst, "pendente de retorno")) << semResposta;
  const std::vector<std::string> pendentes = Pendentes(inst);
  ASSERT_EQ(pendentes.size(), 1u);
  const std::string chaveNormal = pendentes[0];
  EXPECT_EQ(chaveNormal[34], '1');
  std::this_thread::sleep_for(std::chrono::seconds(4));  // the authority finishes its work

  Controlar(dados.Caminho(), "SP", "SP");
  inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  EXPECT_TRUE(Diz(inst, "veda reutilizar em contingência um número transmitido em emissão normal"))
      << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_TRUE(Diz(inst, chaveNormal));

  // Without the journal, the SVC itself refuses the number.
  const std::string guardado = LerTexto(inst.Arquivo("xml/pendentes/" + chaveNormal + ".pendente"));
  fs::remove(inst.Arquivo("xml/pendentes/" + chaveNormal + ".pendente"));
  inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  EXPECT_TRUE(Diz(
      inst,
      "539-Rejeição: Duplicidade de CTe, com diferença na Chave de Acesso [chCTe:" + chaveNormal))
      << LerTexto(inst.Arquivo("saida.txt"));
  zvtest::GravarTexto(inst.Arquivo("xml/pendentes/" + chaveNormal + ".pendente"), guardado);

  inst.Rodar({"/EMITIRCT", TxtNumero(inst, 1521)});
  const std::string naSvc = LerTexto(inst.Arquivo("saida.txt"));
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e") << naSvc;
  const std::string chaveSvc = InstanciaSefaz::Chave(inst.Resultado());
  EXPECT_EQ(chaveSvc[34], '7');
  EXPECT_TRUE(Diz(inst, "1 CT-e pendente de retorno: execute /PENDENTES")) << naSvc;

  // Still down: /PENDENTES keeps it.
  inst.Rodar({"/PENDENTES"});
  EXPECT_TRUE(Diz(inst, "PENDENTE: sem resposta da SEFAZ")) << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_EQ(Pendentes(inst), pendentes);

  Controlar(dados.Caminho(), "", "");
  inst.Rodar({"/PENDENTES"});
  const std::string resolvido = LerTexto(inst.Arquivo("saida.txt"));
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), chaveNormal);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  EXPECT_TRUE(Diz(inst, "ATENÇÃO: o mesmo frete foi emitido depois em contingência (chave " +
                            chaveSvc + "): cancele este CT-e"))
      << resolvido;
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + chaveNormal + "-cte.xml")));
  EXPECT_TRUE(Pendentes(inst).empty());
  EXPECT_NE(inst.Log().find(chaveNormal), std::string::npos);

  inst.Rodar({"/PENDENTES"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK -Nenhum CT-e pendente");

  // The state's authority answers 107 again: the next CT-e goes home, nothing is sent again.
  inst.Rodar({"/EMITIRCT", TxtNumero(inst, 1522)});
  const std::string deVolta = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(deVolta), "100-Autorizado o uso do CT-e") << deVolta;
  EXPECT_EQ(InstanciaSefaz::Chave(deVolta)[34], '1');
  EXPECT_EQ(InstanciaSefaz::Protocolo(deVolta)[0], '1');
  EXPECT_FALSE(Diz(inst, "contingência"));
}

// A kill while the CT-e is on its way, in normal emission and in the SVC: the journal keeps it,
// readable, and the next run settles it with the authority that received it.
TEST(Contingencia, MortoDuranteOEnvioOProximoResolve) {
  for (const bool svc : {false, true}) {
    SCOPED_TRACE(svc ? "SVC" : "normal");
    PastaTemporaria dados;
    SimuladorSefaz sefaz(dados.Caminho(), {"recepcao:atrasar=2000*1"},
                         svc ? std::vector<std::string>{"--fora-do-ar", "SP", "--svc", "SP"}
                             : std::vector<std::string>{});
    InstanciaSefaz inst(sefaz, kContingencia);
    MatarDuranteOEnvio(inst, zvtest::TxtExemplo());
    const std::string chave = Pendentes(inst).at(0);
    EXPECT_EQ(chave[34], svc ? '7' : '1');
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    inst.Rodar({"/PENDENTES"});
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Chave(linha), chave);
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
    EXPECT_EQ(InstanciaSefaz::Protocolo(linha).size(), 15u);
    EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + chave + "-cte.xml")));
    EXPECT_TRUE(Pendentes(inst).empty());
  }
}

// No SVC can be used (the state's authority down, its SVC not active) and EPEC is allowed: the
// CT-e is built with tpEmis 4, its EPEC registered at the SVC (136), the contingency DACTE
// printed and the CT-e kept pending; once the state's authority is back, /PENDENTES transmits it
// as it was signed and the authority, finding its EPEC, authorises it. Meanwhile the number is
// the EPEC's: a normal CT-e with it is refused (640).
TEST(Contingencia, EpecRegistradoETransmitidoQuandoASefazVolta) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {}, {"--fora-do-ar", "SP"});
  InstanciaSefaz inst(sefaz, kContingencia + "EPEC=S\n");
  inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  const std::string texto = LerTexto(inst.Arquivo("saida.txt"));
  const std::string linha = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "136-Evento registrado, mas não vinculado a CT-e")
      << texto;
  const std::string chave = InstanciaSefaz::Chave(linha);
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_EQ(chave[34], '4');
  // Found by characters: the message has accents.
  const std::string protocoloEpec = zv::Trim(zv::Utf8Meio(linha, 203, 18));
  EXPECT_EQ(protocoloEpec[0], '7') << linha;  // registered by SVC-RS
  EXPECT_TRUE(Diz(inst, "EPEC registrado na SVC-RS")) << texto;
  EXPECT_TRUE(Diz(inst, "ainda NÃO autorizado")) << texto;
  EXPECT_FALSE(fs::exists(inst.Arquivo("autorizados/" + chave + "-cte.xml")));

  // The signed CT-e is schema-valid, carries no contingency date, and its QR code the signed key.
  const std::string assinado = LerTexto(inst.Arquivo("xml/" + chave + "-ass.xml"));
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(assinado, zvtest::Schema("cte_v4.00.xsd"), motivo))
      << motivo;
  EXPECT_NE(assinado.find("<tpEmis>4</tpEmis>"), std::string::npos);
  EXPECT_EQ(assinado.find("<dhCont>"), std::string::npos);
  EXPECT_NE(assinado.find("&amp;sign="), std::string::npos);
  zvtest::ConferirEventoAssinado(inst.Arquivo("xml/" + chave + "-1-epec.xml"), "evEPECCTe");
  const std::string proc = zvtest::ConferirProcEvento(inst, chave + "-1-epec-procEventoCTe.xml",
                                                      "evEPECCTe", protocoloEpec, "136");
  EXPECT_NE(proc.find("<vTPrest>"), std::string::npos);
  const std::string dacte = Pdf(inst.Arquivo("pdf/" + chave + ".pdf"));
  EXPECT_NE(dacte.find("EPEC"), std::string::npos) << dacte;
  EXPECT_EQ(Pendentes(inst), std::vector<std::string>{chave});

  // Still down: nothing can be sent, the CT-e stays pending; 150 hours after the EPEC the line
  // says how long is left.
  const std::string registro = inst.Arquivo("xml/pendentes/" + chave + ".pendente");
  const std::string enviadoEm = zv::TextoEntre(LerTexto(registro), "enviadoEm=", "\n");
  zvtest::GravarTexto(
      registro, Substituir(LerTexto(registro), "enviadoEm=" + enviadoEm,
                           "enviadoEm=" + std::to_string(std::stoll(enviadoEm) - 150 * 3600)));
  inst.Rodar({"/PENDENTES"});
  EXPECT_TRUE(Diz(inst, "PENDENTE: sem resposta da SEFAZ")) << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_TRUE(Diz(inst, "ATENÇÃO: prazo de 168 horas vence em 18 h"))
      << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_EQ(Pendentes(inst), std::vector<std::string>{chave});

  // Back: the number belongs to the EPEC, a normal CT-e with it is refused.
  Controlar(dados.Caminho(), "", "");
  InstanciaSefaz normal(sefaz);
  normal.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  EXPECT_TRUE(Diz(normal, "640-Rejeição: Tipo de emissão do CTe difere de EPEC"))
      << LerTexto(normal.Arquivo("saida.txt"));

  inst.Rodar({"/PENDENTES"});
  const std::string transmitido = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(transmitido), chave);
  ASSERT_EQ(InstanciaSefaz::Mensagem(transmitido), "100-Autorizado o uso do CT-e")
      << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_EQ(InstanciaSefaz::Protocolo(transmitido)[0], '1');
  const std::string autorizado = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
  EXPECT_TRUE(
      zv::ValidarContraArquivoSchema(autorizado, zvtest::Schema("procCTe_v4.00.xsd"), motivo))
      << motivo;
  EXPECT_NE(autorizado.find(InstanciaSefaz::Protocolo(transmitido)), std::string::npos);
  EXPECT_TRUE(Pendentes(inst).empty());

  // The authorised CT-e is answered for by the state's authority; one of the SVC by the SVC.
  inst.Rodar({"/CONSULTARCT", chave});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e");
}

// A kill while the EPEC is at the SVC, and again while /PENDENTES transmits the CT-e: the journal
// keeps the CT-e each time and the next /PENDENTES settles it (the authority had it already).
TEST(Contingencia, MortoDuranteOEpecEATransmissaoOProximoResolve) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {"evento:atrasar=2000*1", "recepcao:atrasar=2000*1"},
                       {"--fora-do-ar", "SP"});
  InstanciaSefaz inst(sefaz, kContingencia + "EPEC=S\n");
  MatarDuranteOEnvio(inst, zvtest::TxtExemplo());
  const std::string chave = Pendentes(inst).at(0);
  EXPECT_EQ(chave[34], '4');
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));

  Controlar(dados.Caminho(), "", "");
  MatarDuranteOEnvio(inst, "", "/PENDENTES");
  EXPECT_EQ(Pendentes(inst), std::vector<std::string>{chave});
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));

  inst.Rodar({"/PENDENTES"});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e")
      << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + chave + "-cte.xml")));
  EXPECT_TRUE(Pendentes(inst).empty());
}

// The EPEC sent without an answer (the connection dropped before the SVC read it): the line says
// nothing was registered and the CT-e stays pending; once the state's authority is back and does
// not know the EPEC (641), /PENDENTES registers it again and the CT-e is authorised.
TEST(Contingencia, EpecSemRespostaERegistradoDeNovoPeloPendentes) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {"evento:desconectar*1"}, {"--fora-do-ar", "SP"});
  InstanciaSefaz inst(sefaz, kContingencia + "EPEC=S\n");
  inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()});
  const std::string linha = inst.Resultado();
  EXPECT_TRUE(Diz(inst, "ERRO: EPEC não registrado na SVC-RS"))
      << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_TRUE(Diz(inst, "EPEC enviado sem resposta: CT-e pendente"));
  const std::string chave = InstanciaSefaz::Chave(linha);
  ASSERT_EQ(Pendentes(inst), std::vector<std::string>{chave});

  Controlar(dados.Caminho(), "", "");
  inst.Rodar({"/PENDENTES"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e")
      << LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + chave + "-cte.xml")));
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + chave + "-1-epec-procEventoCTe.xml")));
  EXPECT_TRUE(Pendentes(inst).empty());
}
