// The delivery events of an authorised CT-e (proof of delivery, failed attempt, their
// withdrawal) and the withdrawal of a disagreement, run as a calling system runs them against the
// simulator: the signed events and the processed events they leave are checked against the
// official schemas and their signatures, and the DACTE printed after a delivery shows the proof.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/apoio_eventos.h"
#include "security/verificacao_assinatura.h"
#include "webservices/hash_entrega.h"

using zvtest::Autorizado;
using zvtest::ConferirEventoAssinado;
using zvtest::ConferirProcEvento;
using zvtest::EmailIni;
using zvtest::Emitir;
using zvtest::Entre;
using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::MensagemDe;
using zvtest::PastaTemporaria;
using zvtest::Schema;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

// Two of the NF-e the sample CT-e carries.
const std::string kNFe1 = "35261261741596000175550010000458711304188579";
const std::string kNFe2 = "35261261741596000175550010000458721719203646";

// pdftotext writes the text to standard output (the "-" target), so the captured output is the
// page text. -raw keeps the content-stream order, which keeps the proof sentence on one line for
// the searches below.
std::string TextoPdf(const std::string& pdf) {
  return zvtest::Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", pdf, "-"}).saida;
}

// SHA-1 in Base64 of the key followed by the image in Base64, as the openssl tool computes it.
std::string HashEsperado(const std::string& chave, const std::string& imagem) {
  // bash -c gives the arguments after the script to $0 (the key) and $1 (the image path). printf
  // adds no newline, base64 -w0 does not wrap, and -binary hashes the raw 20 bytes, so the result
  // is a 28-character Base64 string with no trailing newline.
  const auto r = zvtest::Executar(
      {"bash", "-c",
       "printf '%s%s' \"$0\" \"$(base64 -w0 \"$1\")\" | openssl dgst -sha1 -binary | base64 -w0",
       chave, imagem});
  return r.saida;
}

}  // namespace

// One proof of delivery is followed through: registration with e-mail, reprint, duplicate reruns,
// a refused and an accepted withdrawal, and a second proof after the withdrawal.
TEST(Entrega, RegistradaImpressaAvisadaECancelada) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  // Only the connection and sender are configured: the subject and body asserted further down are
  // not given in this section.
  InstanciaSefaz inst(sefaz, "RazaoSocial=EMPRESA TESTE LTDA\n[Email]\nHost=127.0.0.1\nPort=" +
                                 std::to_string(smtp.Porta()) +
                                 "\nSSL=N\nTLS=S\nUser=" + zvtest::kUsuarioSmtp +
                                 "\nPass=" + zvtest::kSenhaSmtp + "\nEmail=cte@transportes.test\n");
  // The authorised sample CT-e: its chave and protocolo feed every command that follows.
  const Autorizado cte = Emitir(inst);
  ASSERT_EQ(cte.chave.size(), 44u);
  const std::string imagem = inst.Arquivo("assinatura.png");
  // The explicit length 27 keeps the embedded NUL bytes, which the plain C-string constructor
  // would stop at: 8 signature bytes, plus "\0\0\0\r" (4), plus "IHDR assinatura" (15).
  zvtest::GravarTexto(imagem, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR assinatura", 27));

  // The command gets the printed form. The event must carry iso + "-03:00", so the program
  // converts the printed time and adds the Brasília offset itself.
  const zvtest::Momento entregue = zvtest::AgoraEmBrasilia();
  // The argument order is key, sequence, time, document, name, latitude, longitude, image, NF-e
  // keys. The latitude uses a decimal comma and seven decimals: -23,5505199 must come out as
  // -23.550520, a point and six decimals, rounded.
  inst.Rodar({"/ENTREGA", cte.chave, "1", entregue.impresso, "12345678900", "MARIA DA SILVA",
              "-23,5505199", "-46.633309", imagem, kNFe1 + ";" + kNFe2, "-EMAIL",
              "cliente@destino.test"});
  std::string linha = inst.Resultado();
  // The command name, without its slash, fills the 15-character field that starts at column 22 of
  // the result line.
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "ENTREGA");
  EXPECT_EQ(InstanciaSefaz::Chave(linha), cte.chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  const std::string protocolo = InstanciaSefaz::Protocolo(linha);
  // This is an ASSERT because the protocol names files, mails and the later withdrawals; an empty
  // one would make them all fail confusingly.
  ASSERT_EQ(protocolo.size(), 15u) << linha;
  EXPECT_NE(inst.Log().find(protocolo), std::string::npos);

  // A signed event is stored as xml/<key>-<sequence>-entrega.xml.
  const std::string assinado = inst.Arquivo("xml/" + cte.chave + "-1-entrega.xml");
  ConferirEventoAssinado(assinado, "evCECTe");
  const std::string evento = LerTexto(assinado);
  // The Id is "ID", then event type 110180, then the key, then the sequence padded to three digits
  // (1 becomes 001).
  EXPECT_NE(evento.find("<infEvento Id=\"ID110180" + cte.chave + "001\">"), std::string::npos);
  // nProt inside the event is the CT-e's authorisation protocol, not the event's own.
  EXPECT_EQ(Entre(evento, "nProt"), cte.protocolo);
  EXPECT_EQ(Entre(evento, "dhEntrega"), entregue.iso + "-03:00");
  EXPECT_EQ(Entre(evento, "latitude"), "-23.550520");
  EXPECT_EQ(Entre(evento, "longitude"), "-46.633309");
  // The hash is rebuilt outside the program, by the shell tools, from the key and the same image
  // file.
  EXPECT_EQ(Entre(evento, "hashEntrega"), HashEsperado(cte.chave, imagem));
  EXPECT_NE(evento.find("<infEntrega><chNFe>" + kNFe1 + "</chNFe></infEntrega><infEntrega><chNFe>" +
                        kNFe2 + "</chNFe></infEntrega>"),
            std::string::npos)
      << evento;
  // This checks the stored processed event against its schema, signature and protocol, and returns
  // its text for the checks that follow.
  const std::string proc =
      ConferirProcEvento(inst, cte.chave + "-1-entrega-procEventoCTe.xml", "evCECTe", protocolo);
  // The signed event, up to its first carriage return (the whole text when there is none), must
  // appear verbatim in the processed one.
  EXPECT_NE(proc.find(evento.substr(0, evento.find('\r'))), std::string::npos);

  // The DACTE printed again after the delivery carries the proof.
  const std::string pdf = inst.Arquivo("pdf/" + cte.chave + ".pdf");
  // The reprint overwrites the same pdf/<key>.pdf, and the proof line shows the time in its
  // printed form.
  EXPECT_NE(TextoPdf(pdf).find("Comprovante de Entrega do CT-e: protocolo " + protocolo +
                               ", entrega em " + entregue.impresso),
            std::string::npos)
      << TextoPdf(pdf);
  // Exactly one message: the one requested by -EMAIL on the delivery command.
  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("cliente@destino.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("Comprovante de Entrega do CT-e - CT-e nro 1520"), std::string::npos)
      << msg.assunto;
  // The body separates the label from the protocol with a tab.
  EXPECT_NE(msg.corpo.find("Nro Protocolo: \t" + protocolo), std::string::npos) << msg.corpo;
  ASSERT_EQ(msg.anexos.size(), 2u);
  // The first attachment is byte for byte the processed event kept in autorizados.
  EXPECT_EQ(msg.conteudos[0], proc);

  // The same sequence again (a rerun that never saw the first answer, say): the authority's
  // duplicate is settled by the situation, which shows the proof registered.
  fs::remove(inst.Arquivo("autorizados/" + cte.chave + "-1-entrega-procEventoCTe.xml"));
  // Without the stored processed event, a rerun of sequence 1 must ask the authority again. The
  // time is given in ISO form without an offset, and position and NF-e keys are left empty.
  inst.Rodar({"/ENTREGA", cte.chave, "1", entregue.iso, "12345678900", "MARIA DA SILVA", "", "",
              imagem, ""});
  linha = inst.Resultado();
  // The answer keeps code 135, and the protocol is the original one rather than a new one.
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha),
            "135-Evento jah encontrava-se registrado (nSeqEvento 1)")
      << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), protocolo);
  const std::string recuperado =
      ConferirProcEvento(inst, cte.chave + "-1-entrega-procEventoCTe.xml", "evCECTe", protocolo);
  // The rebuilt file carries the first registration's hash.
  EXPECT_EQ(Entre(recuperado, "hashEntrega"), HashEsperado(cte.chave, imagem));

  // While it stands, the authority takes no second proof (870): the standing one is the answer.
  inst.Rodar({"/ENTREGA", cte.chave, "2", zvtest::AgoraEmBrasilia().iso, "12345678900",
              "MARIA DA SILVA", "", "", imagem, ""});
  // Sequence 2 is answered with the proof that stands at sequence 1, and no file is written for
  // sequence 2.
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha),
            "135-Evento jah encontrava-se registrado (nSeqEvento 1)")
      << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), protocolo);
  EXPECT_FALSE(
      fs::exists(inst.Arquivo("autorizados/" + cte.chave + "-2-entrega-procEventoCTe.xml")));

  // A withdrawal naming another protocol is refused; the proof's own is registered.
  inst.Rodar({"/CANCENTREGA", cte.chave, "1", "135260000009999"});
  // The first withdrawal names a protocol that is not the proof's, so the authority refuses it.
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "CANCENTREGA");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "866-") << linha;
  inst.Rodar({"/CANCENTREGA", cte.chave, "2", protocolo});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  const std::string protocoloCanc = InstanciaSefaz::Protocolo(linha);
  // Withdrawal files carry "-canc-entrega" after the sequence.
  ConferirEventoAssinado(inst.Arquivo("xml/" + cte.chave + "-2-canc-entrega.xml"), "evCancCECTe");
  const std::string canc = ConferirProcEvento(inst, cte.chave + "-2-canc-entrega-procEventoCTe.xml",
                                              "evCancCECTe", protocoloCanc);
  // nProtCE points at the withdrawn proof, while nProt still holds the CT-e's authorisation.
  EXPECT_EQ(Entre(canc, "nProtCE"), protocolo);
  EXPECT_EQ(Entre(canc, "nProt"), cte.protocolo);
  // Withdrawn once, it cannot be withdrawn again.
  inst.Rodar({"/CANCENTREGA", cte.chave, "3", protocolo});
  // A second withdrawal of the same proof gets the same 866 refusal as the wrong protocol did.
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "866-") << inst.Resultado();

  // The situation lists every event; a DACTE printed now shows no proof.
  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  // Regenerating overwrites the PDF checked above, so the absence of the proof text is in the new
  // file.
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK-DACTe gerada com sucesso");
  EXPECT_EQ(TextoPdf(pdf).find("Comprovante de Entrega"), std::string::npos);
  // The situation file lists the withdrawn proof (110180) next to its withdrawal (110181).
  const std::string situacao = LerTexto(inst.Arquivo("xml/" + cte.chave + "-sit.xml"));
  EXPECT_NE(situacao.find("<tpEvento>110180</tpEvento>"), std::string::npos);
  EXPECT_NE(situacao.find("<tpEvento>110181</tpEvento>"), std::string::npos);

  // A new proof after the withdrawal stands again and is printed by /GERARDACTE.
  const zvtest::Momento nova = zvtest::AgoraEmBrasilia();
  // This time the offset is given explicitly, and the receiver's document is an identity card
  // rather than digits only.
  inst.Rodar({"/ENTREGA", cte.chave, "4", nova.iso + "-03:00", "RG 1234567", "JOSE SOUZA", "", "",
              imagem, ""});
  const std::string segundo = InstanciaSefaz::Protocolo(inst.Resultado());
  ASSERT_EQ(segundo.size(), 15u) << inst.Resultado();
  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  // Only the newest proof's protocol and time are expected on the reprint.
  EXPECT_NE(TextoPdf(pdf).find("protocolo " + segundo + ", entrega em " + nova.impresso),
            std::string::npos);
}

// A failed delivery attempt is registered with every field, then with the fewest, then withdrawn
// twice, and finally is refused as the target of a proof's withdrawal.
TEST(Insucesso, RegistradoECancelado) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  const std::string foto = inst.Arquivo("portao.jpg");
  zvtest::GravarTexto(foto, "\xff\xd8\xff\xe0 portao fechado");

  // After the key and the sequence come attempt number, reason, justification, time, latitude,
  // longitude, photo and NF-e key. Reason 4 requires a justification.
  inst.Rodar({"/INSUCESSO", cte.chave, "1", "2", "4", "Portao fechado e ninguem atendeu",
              "2026-12-13T09:00:00", "-23.5", "-46.6", foto, kNFe1});
  std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "INSUCESSO");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  const std::string protocolo = InstanciaSefaz::Protocolo(linha);
  const std::string assinado = inst.Arquivo("xml/" + cte.chave + "-1-insucesso.xml");
  ConferirEventoAssinado(assinado, "evIECTe");
  const std::string evento = LerTexto(assinado);
  // The attempt number is padded to three digits: 2 becomes 002.
  EXPECT_EQ(Entre(evento, "nTentativa"), "002");
  EXPECT_EQ(Entre(evento, "tpMotivo"), "4");
  EXPECT_EQ(Entre(evento, "xJustMotivo"), "Portao fechado e ninguem atendeu");
  // A short latitude is padded to six decimals: -23.5 becomes -23.500000.
  EXPECT_EQ(Entre(evento, "latitude"), "-23.500000");
  // The same key-plus-image hash as the proof, under the failed attempt's own element name.
  EXPECT_EQ(Entre(evento, "hashTentativaEntrega"), HashEsperado(cte.chave, foto));
  ConferirProcEvento(inst, cte.chave + "-1-insucesso-procEventoCTe.xml", "evIECTe", protocolo);

  // Without an image or a position the event leaves those fields out.
  inst.Rodar({"/INSUCESSO", cte.chave, "2", "", "1", "", "13/12/2026 09:30:00"});
  // Here the attempt number, image, position and NF-e key are empty, and the time is in printed
  // form.
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "135-") << linha;
  const std::string simples = LerTexto(inst.Arquivo("xml/" + cte.chave + "-2-insucesso.xml"));
  EXPECT_EQ(simples.find("hashTentativaEntrega"), std::string::npos);
  EXPECT_EQ(simples.find("nTentativa"), std::string::npos);

  // The withdrawal's sequence 1 belongs to the withdrawal. It points at the failed attempt only
  // through the protocol.
  inst.Rodar({"/CANCINSUCESSO", cte.chave, "1", protocolo});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "CANCINSUCESSO");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  ConferirEventoAssinado(inst.Arquivo("xml/" + cte.chave + "-1-canc-insucesso.xml"), "evCancIECTe");
  const std::string canc =
      ConferirProcEvento(inst, cte.chave + "-1-canc-insucesso-procEventoCTe.xml", "evCancIECTe",
                         InstanciaSefaz::Protocolo(linha));
  // nProtIE ties the withdrawal to the failed attempt's protocol.
  EXPECT_EQ(Entre(canc, "nProtIE"), protocolo);
  // The same withdrawal again is a duplicate of its sequence, settled as the one registered.
  inst.Rodar({"/CANCINSUCESSO", cte.chave, "1", protocolo});
  // The repeated withdrawal returns the protocol of the one already registered, not a new one.
  EXPECT_EQ(InstanciaSefaz::Protocolo(inst.Resultado()), InstanciaSefaz::Protocolo(linha))
      << inst.Resultado();
  // The proof's withdrawal does not take a failed attempt's protocol.
  inst.Rodar({"/CANCENTREGA", cte.chave, "1", protocolo});
  // A failed attempt's protocol is not accepted by the proof's withdrawal.
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "866-");
}

TEST(CancDesacordo, SoQuemRegistrouOPodeCancelar) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  // /DESACORDO takes key, sequence and justification.
  inst.Rodar({"/DESACORDO", cte.chave, "1", "Servico prestado fora do prazo combinado"});
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "135-") << inst.Resultado();
  // The disagreement's protocol is read back from the stored event, which is named
  // -desacordo-eventoCTe.xml rather than -procEventoCTe.xml.
  const std::string desacordo = Entre(
      LerTexto(inst.Arquivo("autorizados/" + cte.chave + "-1-desacordo-eventoCTe.xml")), "nProt");
  ASSERT_EQ(desacordo.size(), 15u);

  // Another party (the branch) may not withdraw it.
  InstanciaSefaz filial(sefaz);
  // The branch instance shares the simulator, so it sees the same registered disagreement, under
  // another party's identity.
  zvtest::TornarFilial(filial);
  filial.Rodar({"/CANCDESACORDO", cte.chave, "1", desacordo});
  std::string linha = filial.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "CANCDESACORDO");
  // The authority refuses the other party with 755 before the registering party's own withdrawal
  // succeeds.
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "755-") << linha;

  inst.Rodar({"/CANCDESACORDO", cte.chave, "1", desacordo});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  ConferirEventoAssinado(inst.Arquivo("xml/" + cte.chave + "-1-canc-desacordo.xml"),
                         "evCancPrestDesacordo");
  const std::string proc =
      ConferirProcEvento(inst, cte.chave + "-1-canc-desacordo-procEventoCTe.xml",
                         "evCancPrestDesacordo", InstanciaSefaz::Protocolo(linha));
  // nProtEvPrestDes must name the disagreement being withdrawn.
  EXPECT_EQ(Entre(proc, "nProtEvPrestDes"), desacordo);
}

TEST(EventosDeEntrega, RecusasDaAutoridade) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  const std::string imagem = inst.Arquivo("assinatura.png");
  zvtest::GravarTexto(imagem, "imagem da assinatura");
  // This argument vector is the template for the whole test: each case below copies it and changes
  // one entry ([1] key, [3] time, [4] receiver document).
  const std::vector<std::string> entrega = {"/ENTREGA",
                                            cte.chave,
                                            "1",
                                            zvtest::AgoraEmBrasilia().iso,
                                            "12345678900",
                                            "MARIA DA SILVA",
                                            "",
                                            "",
                                            imagem,
                                            ""};

  // Only the CT-e's issuer registers the delivery.
  InstanciaSefaz filial(sefaz);
  zvtest::TornarFilial(filial);
  // The branch is not the issuer, so the answer is 632 and nothing is stored on its side.
  filial.Rodar(entrega);
  EXPECT_EQ(InstanciaSefaz::Mensagem(filial.Resultado()).substr(0, 4), "632-")
      << filial.Resultado();
  EXPECT_FALSE(
      fs::exists(filial.Arquivo("autorizados/" + cte.chave + "-1-entrega-procEventoCTe.xml")));

  // A CT-e the authority does not know: its situation answer, and no event is sent.
  std::string desconhecida = cte.chave;
  // These are the nine digits from offset 25, which in the 44-digit key layout are the CT-e
  // number. pop_back then drops the old check digit, so the loop below works on the first 43
  // digits.
  desconhecida.replace(25, 9, "000000777");
  desconhecida.pop_back();
  int dv = 0;
  {
    // Check digit of the altered key (modulus 11, weights 2 to 9 from the right).
    int soma = 0, peso = 2;
    for (auto c = desconhecida.rbegin(); c != desconhecida.rend(); ++c) {
      soma += (*c - '0') * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    dv = 11 - soma % 11;
    // A remainder of 0 or 1 would give 11 or 10. Both become 0, so the check digit is always a
    // single digit.
    if (dv >= 10) dv = 0;
  }
  desconhecida += std::to_string(dv);
  std::vector<std::string> outra = entrega;
  outra[1] = desconhecida;
  inst.Rodar(outra);
  // The authority's "unknown" answer (217) is reported, and no signed event is written for the
  // altered key.
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "217-") << inst.Resultado();
  EXPECT_FALSE(fs::exists(inst.Arquivo("xml/" + desconhecida + "-1-entrega.xml")));

  // What the event's schema refuses is never signed nor sent.
  std::vector<std::string> curto = entrega;
  // A one-digit receiver document fails the event schema, so it is refused before signing.
  curto[4] = "1";
  inst.Rodar(curto);
  const std::string recusa = "ERR-Evento rejeitado pelo schema evCECTe_v4.00.xsd: ";
  // Only the fixed prefix is compared, because the schema's own reasons follow it.
  EXPECT_EQ(MensagemDe(inst.Resultado()).substr(0, recusa.size()), recusa) << inst.Resultado();
  EXPECT_FALSE(fs::exists(inst.Arquivo("xml/" + cte.chave + "-1-entrega.xml")));

  // A delivery later than now, or before the CT-e was issued, did not happen.
  for (const std::string& quando :
       {zvtest::AgoraEmBrasilia(3600).iso, std::string("2025-01-02T10:00:00")}) {
    // One hour after now, or a day before issue: both are answered with 872.
    std::vector<std::string> fora = entrega;
    fora[3] = quando;
    inst.Rodar(fora);
    EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "872-") << inst.Resultado();
  }

  // A cancelled CT-e takes no delivery event.
  inst.Rodar({"/CANCELARCT", cte.chave, cte.protocolo, "Erro na digitacao do tomador do servico"});
  // Cancelling the CT-e itself is a precondition for the two 218 checks that follow.
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "135-");
  inst.Rodar(entrega);
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "218-") << inst.Resultado();
  inst.Rodar({"/INSUCESSO", cte.chave, "1", "1", "1", "", "2026-12-13T10:00:00"});
  // A failed attempt on the cancelled CT-e is refused with 218 as well.
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "218-") << inst.Resultado();
}

// Every case fails a local check on the arguments, so nothing is signed or sent and the
// authority's data stays empty.
TEST(EventosDeEntrega, ArgumentosRecusadosAntesDoEnvio) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  // This key never reaches the authority, so no CT-e needs to be issued for it.
  const std::string chave = "35261211222333000181570010000015201000015200";
  const std::string imagem = inst.Arquivo("assinatura.png");
  zvtest::GravarTexto(imagem, "imagem");
  const std::string dh = "2026-12-13T10:00:00";
  // Images above the cap are refused by their size, before they are read (the 4 GiB one is
  // sparse: it holds no data).
  const std::string acima = inst.Arquivo("acima.png");
  const std::string enorme = inst.Arquivo("enorme.png");
  zvtest::GravarTexto(acima, "");
  zvtest::GravarTexto(enorme, "");
  // 20 × 1024 × 1024 + 1 = 20971521 bytes is the smallest size over the cap. 4 × 1024³ =
  // 4294967296 is 2^32.
  fs::resize_file(acima, 20u * 1024 * 1024 + 1);
  fs::resize_file(enorme, std::uintmax_t{4} * 1024 * 1024 * 1024);
  struct Caso {
    std::vector<std::string> argumentos;
    std::string mensagem;
  } casos[] = {
      {{"/ENTREGA", chave, "1", dh, "123", "MARIA"},
       "ERR-Informar parametros chaveCTe SeqEvento DataHoraEntrega DocumentoRecebedor "
       "NomeRecebedor Latitude Longitude ArquivoImagem [ChavesNFe]"},
      {{"/ENTREGA", "3526", "1", dh, "123", "MARIA", "", "", imagem},
       "ERR-A chave do CT-e nao possui 44 digitos"},
      {{"/ENTREGA", chave, "0", dh, "123", "MARIA", "", "", imagem},
       "ERR-Parametro SeqEvento 0 invalido"},
      {{"/ENTREGA", chave, "1", "13/13/2026 10:00:00", "123", "MARIA", "", "", imagem},
       "ERR-Data e hora da entrega invalida: 13/13/2026 10:00:00"},
      {{"/ENTREGA", chave, "1", dh, "123", "MARIA", "91", "", imagem}, "ERR-Latitude invalida: 91"},
      {{"/ENTREGA", chave, "1", dh, "123", "MARIA", "", "-46.6.1", imagem},
       "ERR-Longitude invalida: -46.6.1"},
      {{"/ENTREGA", chave, "1", dh, "123", "MARIA", "", "", inst.Arquivo("nao.png")},
       "ERR-O arquivo da imagem da entrega nao existe, esta vazio ou indisponivel: " +
           inst.Arquivo("nao.png")},
      {{"/ENTREGA", chave, "1", dh, "123", "MARIA", "", "", acima},
       "ERR-O arquivo da imagem da entrega excede o limite de 20 MB (20971521 bytes): " + acima},
      {{"/INSUCESSO", chave, "1", "", "1", "", dh, "", "", enorme},
       "ERR-O arquivo da imagem da entrega excede o limite de 20 MB (4294967296 bytes): " + enorme},
      {{"/ENTREGA", chave, "1", dh, "123", "MARIA", "", "", imagem, kNFe1 + ";" + kNFe1.substr(1)},
       "ERR-Chave de NF-e invalida: " + kNFe1.substr(1)},
      {{"/INSUCESSO", chave, "1", "", "5", "", dh},
       "ERR-Motivo do insucesso invalido: 5 (1 Recebedor nao encontrado, 2 Recusa do recebedor, "
       "3 Endereco inexistente, 4 Outros)"},
      {{"/INSUCESSO", chave, "1", "", "4", " ", dh},
       "ERR-Informar a justificativa do insucesso para o motivo 4 (Outros)"},
      {{"/INSUCESSO", chave, "1", "", "2", "Recusou a mercadoria", dh},
       "ERR-A justificativa do insucesso so e informada para o motivo 4 (Outros)"},
      {{"/INSUCESSO", chave, "1", "1000", "1", "", dh},
       "ERR-Numero da tentativa de entrega invalido: 1000"},
      {{"/CANCENTREGA", chave, "1", "13526000000123"},
       "ERR-Protocolo informado incorretamente: 13526000000123"},
      {{"/CANCDESACORDO", chave, "1"},
       "ERR-Informar parametros chaveCTe SeqEvento ProtocoloDesacordo"},
  };
  // A single instance runs every case in turn, so the log accumulates all of them.
  for (const auto& c : casos) {
    inst.Rodar(c.argumentos);
    const std::string linha = inst.Resultado();
    // The name in the result line drops the leading slash: /CANCDESACORDO becomes CANCDESACORDO.
    EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), c.argumentos[0].substr(1));
    // The schema's own reasons follow the fixed start.
    EXPECT_EQ(MensagemDe(linha).substr(0, zv::Utf8Esquerda(c.mensagem, 100).size()),
              zv::Utf8Esquerda(c.mensagem, 100))
        << linha;
    // Only a leading part of each expected message is looked for in the log.
    EXPECT_NE(inst.Log().rfind(zv::Utf8Esquerda(c.mensagem, 40)), std::string::npos);
  }
  // Nothing was signed or sent.
  EXPECT_FALSE(fs::exists(inst.Arquivo("xml/" + chave + "-1-entrega.xml")));
  // The simulator's cte folder stays empty: no request reached it.
  EXPECT_TRUE(fs::is_empty(fs::path(dados.Caminho()) / "cte"));
}

TEST(EventosDeEntrega, ExemplosDaDocumentacao) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  // The returned count must be at least 5, so a page that loses its examples fails here instead of
  // passing with nothing run.
  EXPECT_GE(zvtest::RodarExemplosDaPagina(inst, "eventos-entrega.md", cte.chave,
                                          {"/ENTREGA", "/INSUCESSO"}),
            5u);
}
