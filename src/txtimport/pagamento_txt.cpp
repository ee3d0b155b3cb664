/*
 * Reads a linked-payment line into a TpgtoCI. Each field is trimmed or normalised before its form
 * check, and a failure is rejected through RejeitarCampo with that field's own pgtoVinc.pgto
 * message.
 */
#include "txtimport/pagamento_txt.h"

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/texto.h"

namespace zv {

namespace {

// For example, Mensagem("nPag") gives "pgtoVinc.pgto.nPag conteudo invalido".
std::string Mensagem(const char* campo) {
  return std::string("pgtoVinc.pgto.") + campo + " conteudo invalido";
}

// Characters U+0020 to U+00FF only, as the payment's string type takes them: in UTF-8 no control
// byte and no lead byte of a character above U+00FF.
bool TextoLatin1Imprimivel(std::string_view texto) {
  for (const char c : texto) {
    const auto b = static_cast<unsigned char>(c);
    // Checks bytes, not characters. Below 0x20 and 0x7F are control codes. Lead bytes 0xC4 and
    // above start characters from U+0100 upward, while the leads and continuation bytes of U+0080
    // to U+00FF pass.
    if (b < 0x20 || b == 0x7F || b >= 0xC4) return false;
  }
  return true;
}

// Only ASCII digits and upper-case letters pass, so a lower-case letter fails here.
bool LetrasEDigitos(std::string_view texto) {
  for (const char c : texto)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace

TpgtoCI LerPagamentoVinculado(const TCamposTXT& c) {
  TpgtoCI p;
  const int nPag = c.Inteiro(1, Mensagem("nPag"));
  if (nPag < 1 || nPag > 990) c.RejeitarCampo(1, Mensagem("nPag"));
  // The number is written back from the integer read, so any leading zeros in the field are not
  // kept.
  p.nPag = std::to_string(nPag);

  p.idTransacao = Trim(c.Preenchido(2, Mensagem("idTransacao")));
  // Counted in characters, not bytes: "Ã" takes two bytes but counts as one.
  const std::size_t tamanho = Utf8Tamanho(p.idTransacao);
  if (tamanho < 2 || tamanho > 35 || !TextoLatin1Imprimivel(p.idTransacao))
    c.RejeitarCampo(2, Mensagem("idTransacao"));

  p.tpMeioPgto = Trim(c.Preenchido(3, Mensagem("tpMeioPgto")));
  if (p.tpMeioPgto.size() != 2 || !TodosDigitos(p.tpMeioPgto))
    c.RejeitarCampo(3, Mensagem("tpMeioPgto"));

  p.CNPJReceb = NormalizarCNPJ(c.Preenchido(4, Mensagem("CNPJReceb")));
  if (!FormaDeCNPJ(p.CNPJReceb)) c.RejeitarCampo(4, Mensagem("CNPJReceb"));

  p.CNPJBasePSP = NormalizarCNPJ(c.Preenchido(5, Mensagem("CNPJBasePSP")));
  // The length is checked after normalising, so the mask characters removed by NormalizarCNPJ do
  // not count toward the eight.
  if (p.CNPJBasePSP.size() != 8 || !LetrasEDigitos(p.CNPJBasePSP))
    c.RejeitarCampo(5, Mensagem("CNPJBasePSP"));
  return p;
}

}  // namespace zv
