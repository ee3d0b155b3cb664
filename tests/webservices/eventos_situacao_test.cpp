// The events a situation answer carries, read as XML: only the CT-e namespace, only the key asked,
// only registered events count; the proof of delivery that stands is the last one no registered
// withdrawal names.
#include "webservices/eventos_situacao.h"

#include <gtest/gtest.h>

#include "webservices/comprovante_entrega.h"

namespace {

const std::string kChave = "35261211222333000181570010000015201102543678";
// kOutra differs from kChave in four middle digits and the last one, so events about it must not
// be taken as events of the key asked.
const std::string kOutra = "35261211222333000181570010000099991102543670";
const std::string kNs = "http://www.portalfiscal.inf.br/cte";

// Builds a processed event from a request part and an answer part, with key, type and sequence
// repeated in both. The detail goes into detEvento, while nProt and cStat appear only in the
// answer. cStat defaults to 135, the value the cases below treat as registered; 631 makes the
// event be ignored.
std::string Proc(const std::string& chave, const std::string& tpEvento, const std::string& nSeq,
                 const std::string& detalhe, const std::string& nProt,
                 const std::string& cStat = "135") {
  return "<procEventoCTe versao=\"4.00\"><eventoCTe versao=\"4.00\"><infEvento Id=\"ID" + tpEvento +
         chave + "00" + nSeq + "\"><chCTe>" + chave + "</chCTe><tpEvento>" + tpEvento +
         "</tpEvento><nSeqEvento>" + nSeq + "</nSeqEvento><detEvento versaoEvento=\"4.00\">" +
         detalhe +
         "</detEvento></infEvento></eventoCTe><retEventoCTe versao=\"4.00\"><infEvento>"
         "<cStat>" +
         cStat + "</cStat><chCTe>" + chave + "</chCTe><tpEvento>" + tpEvento +
         "</tpEvento><nSeqEvento>" + nSeq + "</nSeqEvento><nProt>" + nProt +
         "</nProt></infEvento></retEventoCTe></procEventoCTe>";
}

// A proof-of-delivery event of type 110180 whose dhEntrega carries the given moment.
std::string Entrega(const std::string& chave, const std::string& nSeq, const std::string& quando,
                    const std::string& nProt, const std::string& cStat = "135") {
  return Proc(chave, "110180", nSeq, "<evCECTe><dhEntrega>" + quando + "</dhEntrega></evCECTe>",
              nProt, cStat);
}

// A withdrawal of type 110181, always about kChave. nProtCE names the protocol of the proof it
// withdraws, which is what links the two.
std::string Retirada(const std::string& nSeq, const std::string& nProtCE,
                     const std::string& nProt) {
  return Proc(kChave, "110181", nSeq,
              "<evCancCECTe><nProtCE>" + nProtCE + "</nProtCE></evCancCECTe>", nProt);
}

// Wraps the events in a retConsSitCTe root. The namespace can be swapped to show that only the
// CT-e one is read.
std::string Situacao(const std::string& eventos, const std::string& ns = kNs) {
  return "<retConsSitCTe xmlns=\"" + ns + "\" versao=\"4.00\"><cStat>100</cStat>" + eventos +
         "</retConsSitCTe>";
}

}  // namespace

TEST(ComprovanteEntregaDaSituacao, SoOComprovanteRegistradoDaChaveQueNinguemRetirou) {
  const struct {
    const char* nome;
    std::string resposta;
    std::string nProt, dhEntrega;
  } casos[] = {
      {"um comprovante",
       Situacao(Entrega(kChave, "1", "2026-12-10T10:00:00-03:00", "135260000000001")),
       "135260000000001", "2026-12-10T10:00:00-03:00"},
      {"o ultimo que vale",
       Situacao(Entrega(kChave, "1", "A", "135260000000001") +
                Retirada("1", "135260000000001", "135260000000002") +
                Entrega(kChave, "2", "B", "135260000000003")),
       "135260000000003", "B"},
      {"retirado",
       Situacao(Entrega(kChave, "1", "A", "135260000000001") +
                Retirada("1", "135260000000001", "135260000000002")),
       "", ""},
      {"de outra chave", Situacao(Entrega(kOutra, "1", "A", "135260000000001")), "", ""},
      {"recusado", Situacao(Entrega(kChave, "1", "A", "135260000000001", "631")), "", ""},
      {"protocolo fora do leiaute", Situacao(Entrega(kChave, "1", "A", "ABC")), "", ""},
      {"outro namespace", Situacao(Entrega(kChave, "1", "A", "135260000000001"), "urn:outro"), "",
       ""},
      // A tag written as text inside a value is text, not an event.
      {"escapado",
       Situacao("<xObs>&lt;procEventoCTe&gt;&lt;tpEvento&gt;110180&lt;/tpEvento&gt;</xObs>"), "",
       ""},
      {"mal formada", Situacao(Entrega(kChave, "1", "A", "135260000000001")).substr(0, 200), "",
       ""},
  };
  // Trace of the case "o ultimo que vale": the proof with sequence 1 and protocol ...001 is named
  // by a withdrawal. That leaves the proof with sequence 2, protocol ...003 and moment B as the
  // answer.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Not found is an empty nProt and dhEntrega pair. This includes a protocol that is not in the
    // layout (ABC) and a truncated answer, which must give the empty pair rather than raise.
    const zv::TComprovanteEntrega e = zv::ComprovanteEntregaDaSituacao(c.resposta, kChave);
    EXPECT_EQ(e.nProt, c.nProt);
    EXPECT_EQ(e.dhEntrega, c.dhEntrega);
  }
}

// A processed event comes back as a list item with its type, its sequence as a number and its
// detail fields looked up by name through Campo.
TEST(EventosDaSituacao, ProcessadoRefeitoComOEventoESuaResposta) {
  const auto eventos = zv::EventosDaSituacao(
      Situacao(Proc(kChave, "610110", "2", "<evPrestDesacordo><xObs>x</xObs></evPrestDesacordo>",
                    "135260000000009")),
      kChave);
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_EQ(eventos[0].tpEvento, "610110");
  EXPECT_EQ(eventos[0].nSeqEvento, 2);
  EXPECT_EQ(eventos[0].Campo("xObs"), "x");
  const std::string& proc = eventos[0].procEventoCTe;
  // The rebuilt procEventoCTe declares the root's namespace ahead of versao, so it stands as a
  // document of its own. The answer part with its nProt is kept inside it.
  EXPECT_EQ(proc.rfind("<procEventoCTe xmlns=\"" + kNs + "\" versao=\"4.00\"><eventoCTe", 0), 0u)
      << proc;
  EXPECT_NE(proc.find("<retEventoCTe versao=\"4.00\"><infEvento"), std::string::npos) << proc;
  EXPECT_NE(proc.find("<nProt>135260000000009</nProt>"), std::string::npos);
}
