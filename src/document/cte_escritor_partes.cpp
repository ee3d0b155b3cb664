// The writer's party groups: complementary data, issuer, sender, shipper, receiver, addressee and
// their addresses.
#include <typeinfo>

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "document/cte_escritor.h"
#include "platform/arquivos.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Country code of Brazil, given to the CNPJ and CPF writers and compared with each address's
// country.
constexpr int kPaisBrasil = 1058;
// Municipality code written for any address abroad; NomeMunicipio leaves its name unchanged.
constexpr int kMunicipioExterior = 9999999;
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

}  // namespace

// The first line of the state's municipality file that holds the code, without the code.
std::string TCTeW::NomeMunicipio(int codigo, const std::string& uf, const std::string& nome) const {
  // Without normalization, or for an address abroad, the name given by the caller is returned.
  if (!Opcoes.NormatizarMunicipios || codigo == kMunicipioExterior) return nome;
  // The prefix is joined with no separator, so it needs its own trailing slash: prefix "mun/" and
  // a state whose code is 35 give "mun/MunIBGE-UF35.txt".
  const std::string arquivo =
      Opcoes.PathArquivoMunicipios + "MunIBGE-UF" + std::to_string(CodigoDaUF(uf)) + ".txt";
  std::string conteudo;
  // A missing or unreadable file falls back to the given name without an alert.
  if (!ArquivoExiste(arquivo) || !TentarLerArquivo(arquivo, conteudo)) return nome;
  const std::string texto = std::to_string(codigo);
  std::size_t inicio = 0;
  // Lines split on CR or LF; the first line that contains the code's digits anywhere is taken, so
  // "3550308 SAO PAULO" gives "SAO PAULO" once it is converted to UTF-8, the code is removed and
  // the rest trimmed.
  while (inicio < conteudo.size()) {
    std::size_t fim = conteudo.find_first_of("\r\n", inicio);
    if (fim == std::string::npos) fim = conteudo.size();
    const std::string linha = conteudo.substr(inicio, fim - inicio);
    if (linha.find(texto) != std::string::npos)
      return Trim(SubstituirPrimeiro(TextoExternoParaUtf8(linha), texto, ""));
    // Runs of line breaks are skipped together, so empty lines and CRLF pairs yield no empty
    // lines.
    inicio = conteudo.find_first_not_of("\r\n", fim);
    if (inicio == std::string::npos) break;
  }
  // No matching line also keeps the given name.
  return nome;
}

// The country is optional in the layout: in a document read from a file an address without one
// is Brazilian unless its state says abroad. Otherwise only 1058 is Brazil.
int TCTeW::PaisDoEndereco(int cPais, const std::string& UF) const {
  // Without ComoLido the country is returned unchanged, so a country of 0 counts as abroad; UF
  // "EX" keeps a read address abroad.
  if (Opcoes.ComoLido && cPais == 0 && Maiusculas(Trim(UF)) != "EX") return kPaisBrasil;
  return cPais;
}

void TCTeW::GerarEndereco(const TEndereco& e, const IdsEndereco& ids, bool emitente,
                          std::string_view fone) {
  TGerador& g = Gerador;
  // The issuer is Brazilian regardless of its country; any other address abroad is written with
  // code 9999999, UF "EX" and name "EXTERIOR".
  const bool brasil = emitente || PaisDoEndereco(e.cPais, e.UF) == kPaisBrasil;
  const int cMun = brasil ? e.cMun : kMunicipioExterior;
  const std::string UF = brasil ? e.UF : "EX";
  // The name lookup is keyed by the written code and UF, so a foreign address never reads a file.
  const std::string xMun = NomeMunicipio(cMun, UF, brasil ? e.xMun : "EXTERIOR");

  g.GravarGrupo(ids.grupo, ids.idGrupo);
  g.GravarCampo(tcTexto, ids.ids[0], "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
  // Padding depends on AjustarTagNro and is applied before the field's length bounds.
  g.GravarCampo(tcTexto, ids.ids[1], "nro", 1, 60, 1,
                CompletarNumeroEndereco(Opcoes.AjustarTagNro, e.nro), "Número");
  g.GravarCampo(tcTexto, ids.ids[2], "xCpl", 1, 60, 0, e.xCpl, "Complemento (Endereço)");
  g.GravarCampo(tcTexto, ids.ids[3], "xBairro", 2, 60, 1, e.xBairro, "Bairro");
  g.GravarCampo(tcInteiro, ids.ids[4], "cMun", 1, 7, 1, cMun, "Código do Município");
  if (!ValidarMunicipio(e.cMun))
    g.IncluirAlerta(ids.ids[4], "cMun", kConteudoInvalido, "Código do Município");
  g.GravarCampo(tcTexto, ids.ids[5], "xMun", 2, 60, 1, xMun, "Nome do Município");
  g.GravarCampo(tcInteiro, ids.ids[6], "CEP", 8, 8, 0, e.CEP, "CEP");
  g.GravarCampo(tcTexto, ids.ids[7], "UF", 2, 2, 1, UF, "Sigla da UF");
  // The UF checked is the one written, so an address abroad is checked as "EX".
  if (!ValidarUF(UF)) g.IncluirAlerta(ids.ids[7], "UF", kConteudoInvalido, "Sigla da UF");
  // The issuer's ID list has nine entries: its ninth goes to fone, and no country fields are
  // written.
  if (emitente) {
    g.GravarCampo(tcTexto, ids.ids[8], "fone", 1, 10, 0, SomenteDigitos(fone), "Telefone");
  } else {
    // cPais and xPais come from the model as stored, not from PaisDoEndereco.
    g.GravarCampo(tcInteiro, ids.ids[8], "cPais", 4, 4, 0, e.cPais, "Código do País");
    g.GravarCampo(tcTexto, ids.ids[9], "xPais", 1, 60, 0, e.xPais, "Nome do País");
  }
  // The closing tag is built from the same group name, so opening and closing always match.
  g.GravarGrupo("/" + std::string(ids.grupo));
}

void TCTeW::GerarCompl() {
  // Without complementary data nothing is written, not even an empty compl.
  if (!CTe.Compl) return;
  TGerador& g = Gerador;
  const TCompl& c = *CTe.Compl;
  g.GravarGrupo("compl", "C01");
  g.GravarCampo(tcTexto, "57", "xCaracAd", 1, 15, 0, c.xCaracAd,
                "Característica adicional do transporte");
  g.GravarCampo(tcTexto, "58", "xCaracSer", 1, 30, 0, c.xCaracSer,
                "Característica adicional do serviço");
  g.GravarCampo(tcTexto, "59", "xEmi", 1, 20, 0, c.xEmi, "Funcionário emissor do CTe");
  // fluxo is written only when present; its pass list may be absent, leaving just origin,
  // destination and route.
  if (c.fluxo) {
    const TFluxo& f = *c.fluxo;
    g.GravarGrupo("fluxo", "60");
    g.GravarCampo(tcTexto, "61", "xOrig", 1, 60, 0, f.xOrig,
                  "Sigla ou código interno da Filial/Porto/Estação/ Aeroporto de Origem");
    // Layout 4.00 holds one passage point per pass group.
    if (f.pass)
      for (const TPassCollectionItem& p : *f.pass) {
        g.GravarGrupo("pass", "62");
        g.GravarCampo(tcTexto, "63", "xPass", 1, 15, 0, p.xPass,
                      "Sigla ou código interno da Filial/Porto/Estação/Aeroporto de Passagem");
        g.GravarGrupo("/pass");
      }
    g.GravarCampo(tcTexto, "64", "xDest", 1, 60, 0, f.xDest,
                  "Sigla ou código interno da Filial/Porto/Estação/Aeroporto de Destino");
    g.GravarCampo(tcTexto, "65", "xRota", 1, 10, 0, f.xRota, "Código da Rota de Entrega");
    g.GravarGrupo("/fluxo");
  }
  // Entrega sits between fluxo and the freight calculation municipalities; the observations close
  // the group.
  if (c.Entrega) GerarEntrega(*c.Entrega);
  g.GravarCampo(tcTexto, "85", "origCalc", 1, 40, 0, c.origCalc,
                "Município origem para efeito de cálculo do frete");
  g.GravarCampo(tcTexto, "86", "destCalc", 1, 40, 0, c.destCalc,
                "Município destino para efeito de cálculo do frete");
  g.GravarCampo(tcTexto, "87", "xObs", 1, 2000, 0, c.xObs, "Observações Gerais");
  GerarObservacoes(c);
  g.GravarGrupo("/compl");
}

void TCTeW::GerarEntrega(const TEntrega& entrega) {
  TGerador& g = Gerador;
  constexpr std::string_view kTpPer = "Tipo de data/período programado para entrega";
  constexpr std::string_view kTpHor = "Entrega com hora definida";
  g.GravarGrupo("Entrega", "66");
  if (const TPeriodo* p = entrega.tpPer.get()) {
    // typeid matches only the exact TsemData type, while the other two branches use dynamic_cast;
    // a period of any other type writes no period group. The tpPer written is the stored value,
    // not one implied by the type.
    if (typeid(*p) == typeid(TsemData)) {
      g.GravarGrupo("semData", "67");
      g.GravarCampo(tcInteiro, "68", "tpPer", 1, 1, 1, p->tpPer, kTpPer);
      g.GravarGrupo("/semData");
    } else if (const auto* com = dynamic_cast<const TcomData*>(p)) {
      g.GravarGrupo("comData", "69");
      g.GravarCampo(tcInteiro, "69", "tpPer", 1, 1, 1, com->tpPer, kTpPer);
      g.GravarCampo(tcData, "71", "dProg", 10, 10, 1, com->dProg, "Data programada");
      g.GravarGrupo("/comData");
    } else if (const auto* no = dynamic_cast<const TnoPeriodo*>(p)) {
      g.GravarGrupo("noPeriodo", "69");
      g.GravarCampo(tcInteiro, "69", "tpPer", 1, 1, 1, no->tpPer, kTpPer);
      g.GravarCampo(tcData, "74", "dIni", 10, 10, 1, no->dIni, "Data inicial");
      g.GravarCampo(tcData, "75", "dFim", 10, 10, 1, no->dFim, "Data final");
      g.GravarGrupo("/noPeriodo");
    }
  }
  // The time part follows the same rules as the period: exact match for TsemHora, casts for the
  // others, nothing for an unknown type.
  if (const THorario* h = entrega.tpHor.get()) {
    if (typeid(*h) == typeid(TsemHora)) {
      g.GravarGrupo("semHora", "76");
      g.GravarCampo(tcInteiro, "77", "tpHor", 1, 1, 1, h->tpHor, kTpHor);
      g.GravarGrupo("/semHora");
    } else if (const auto* com = dynamic_cast<const TcomHora*>(h)) {
      g.GravarGrupo("comHora", "78");
      g.GravarCampo(tcInteiro, "79", "tpHor", 1, 1, 1, com->tpHor, kTpHor);
      g.GravarCampo(tcHora, "80", "hProg", 8, 8, 1, com->hProg,
                    "Entrega no intervalo de horário definido");
      g.GravarGrupo("/comHora");
    } else if (const auto* no = dynamic_cast<const TnoInter*>(h)) {
      // Layout 4.00 names the interval's type tpHor, as in the other two groups.
      g.GravarGrupo("noInter", "81");
      g.GravarCampo(tcInteiro, "82", "tpHor", 1, 1, 1, no->tpHor, kTpHor);
      g.GravarCampo(tcHora, "83", "hIni", 8, 8, 1, no->hIni, "Hora inicial");
      g.GravarCampo(tcHora, "84", "hFim", 8, 8, 1, no->hFim, "Hora final");
      g.GravarGrupo("/noInter");
    }
  }
  g.GravarGrupo("/Entrega");
}

void TCTeW::GerarEmit() {
  TGerador& g = Gerador;
  const TEmit& emit = CTe.Emit;
  g.GravarGrupo("emit", "D01");
  g.GravarCNPJ("D02", emit.CNPJ, true, kPaisBrasil);
  g.GravarCampo(tcTexto, "D03", "IE", 2, 14, 1, emit.IE, "Inscrição Estadual");
  g.GravarCampo(tcTexto, "D03a", "IEST", 2, 14, 0, emit.IEST,
                "Inscrição Estadual do Substituto Tributário");
  g.GravarCampo(tcTexto, "D04", "xNome", 1, 60, 1, emit.xNome, "Razão Social ou Nome");
  g.GravarCampo(tcTexto, "D05", "xFant", 1, 60, 0, emit.xFant, "Nome de Fantasia");
  // The issuer's address is passed with its own fone, which ends up inside enderEmit.
  GerarEndereco(
      emit.EnderEmit,
      {"enderEmit", "D06", {"D07", "D08", "D09", "D10", "D11", "D12", "D13", "D14", "D17"}}, true,
      emit.EnderEmit.fone);
  // CRT is required in layout 4.00: a regime never given is written empty, with its alert.
  if (emit.CRT < 0)
    g.GravarCampo(tcTexto, "D05.1", "CRT", 1, 1, 1, "", "Codigo do Regime Tributario");
  else
    g.GravarCampo(tcInteiro, "D05.1", "CRT", 1, 1, 1, emit.CRT, "Codigo do Regime Tributario");
  // ISUFEmit is written as stored, with no SUFRAMA check even when ValidarInscricoes is set.
  g.GravarCampo(tcTexto, "D05.2", "ISUFEmit", 8, 9, 0, emit.ISUFEmit,
                "Inscrição do emitente na Suframa");
  g.GravarGrupo("/emit");
}

void TCTeW::GerarRem() {
  TGerador& g = Gerador;
  const TRem& rem = CTe.Rem;
  g.GravarGrupo("rem", "E01");
  g.GravarCNPJCPF("E02", "E03", kPaisBrasil, rem.CNPJCPF);
  // A blank IE is left out entirely instead of being written empty.
  if (!Trim(rem.IE).empty())
    g.GravarCampo(tcTexto, "E04", "IE", 2, 14, 1, rem.IE, "Inscrição Estadual");
  g.GravarCampo(tcTexto, "E05", "xNome", 1, 60, 1, rem.xNome, "Razão Social ou Nome");
  g.GravarCampo(tcTexto, "E06", "xFant", 1, 60, 0, rem.xFant, "Nome de Fantasia");
  // The telephone is reduced to digits before its 7 to 12 length bounds are applied.
  g.GravarCampo(tcTexto, "E06", "fone", 7, 12, 0, SomenteDigitos(rem.fone), "Telefone");
  GerarEndereco(
      rem.EnderReme,
      {"enderReme", "E07", {"E08", "E09", "E10", "E11", "E12", "E13", "E14", "E15", "E16", "E17"}},
      false);
  // email comes after the address, as the last field of rem.
  g.GravarCampo(tcTexto, "E06", "email", 1, 60, 0, rem.email, "Email");
  g.GravarGrupo("/rem");
}

// Shipper and receiver share one layout; only their IDs differ.
template <class Parte>
void TCTeW::GerarExpedReceb(const Parte& p, const TEndereco& endereco, const IdsParte& ids) {
  TGerador& g = Gerador;
  g.GravarGrupo(ids.grupo, ids.idGrupo);
  g.GravarCNPJCPF(ids.idCNPJ, ids.idCPF, kPaisBrasil, p.CNPJCPF);
  // IE is written as given, unlike the digit-only IE of dest.
  g.GravarCampo(tcTexto, ids.idIE, "IE", 2, 14, 0, p.IE, "Inscrição Estadual");
  g.GravarCampo(tcTexto, ids.idxNome, "xNome", 1, 60, 1, p.xNome, "Razão Social ou Nome");
  g.GravarCampo(tcTexto, ids.idFone, "fone", 1, 10, 0, SomenteDigitos(p.fone), "Telefone");
  GerarEndereco(endereco, ids.endereco, false);
  g.GravarCampo(tcTexto, ids.idEmail, "email", 1, 60, 0, p.email, "Email");
  g.GravarGrupo("/" + std::string(ids.grupo));
}

void TCTeW::GerarExped() {
  if (!CTe.Exped) return;
  // The initializer follows IdsParte: group, group ID, CNPJ, CPF, IE, xNome, fone and email IDs,
  // then the address IDs.
  GerarExpedReceb(*CTe.Exped, CTe.Exped->EnderExped,
                  {"exped",
                   "F01",
                   "F02",
                   "F03",
                   "F04",
                   "F05",
                   "F06",
                   "E06",
                   {"enderExped",
                    "F07",
                    {"F08", "F09", "F10", "F11", "F12", "F13", "F14", "F15", "F16", "F17"}}});
}

void TCTeW::GerarReceb() {
  // receb is skipped when absent or when both its CNPJ/CPF and its name are blank, even if other
  // fields are filled.
  if (!CTe.Receb || (Trim(CTe.Receb->CNPJCPF).empty() && Trim(CTe.Receb->xNome).empty())) return;
  GerarExpedReceb(*CTe.Receb, CTe.Receb->EnderReceb,
                  {"receb",
                   "G01",
                   "G02",
                   "G03",
                   "G04",
                   "G05",
                   "G06",
                   "G06",
                   {"enderReceb",
                    "G07",
                    {"G08", "G09", "G10", "G11", "G12", "G13", "G14", "G15", "G16", "G17"}}});
}

void TCTeW::GerarDest() {
  TGerador& g = Gerador;
  const TDest& d = CTe.Dest;
  g.GravarGrupo("dest", "H01");
  g.GravarCNPJCPF("H02", "H03", kPaisBrasil, d.CNPJCPF);
  // " isento " becomes "ISENTO"; any other IE keeps only its digits, so "123.456-7" gives
  // "1234567" and text with no digits leaves IE out.
  const std::string ie =
      Maiusculas(Trim(d.IE)) == "ISENTO" ? std::string("ISENTO") : SomenteDigitos(d.IE);
  if (!ie.empty()) g.GravarCampo(tcTexto, "H04", "IE", 2, 14, 0, ie, "Inscrição Estadual");
  g.GravarCampo(tcTexto, "H05", "xNome", 1, 60, 1, d.xNome, "Razão Social ou Nome");
  g.GravarCampo(tcTexto, "H06", "fone", 1, 10, 0, SomenteDigitos(d.fone), "Telefone");
  g.GravarCampo(tcTexto, "H07", "ISUF", 2, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
  // The SUFRAMA check runs only with ValidarInscricoes and a non-blank ISUF; the value is written
  // above either way.
  if (Opcoes.ValidarInscricoes && !Trim(d.ISUF).empty() && !ValidarSuframa(d.ISUF))
    g.IncluirAlerta("H07", "ISUF", kConteudoInvalido, "Inscrição na SUFRAMA");
  GerarEndereco(
      d.EnderDest,
      {"enderDest", "H08", {"H09", "H10", "H11", "H12", "H13", "H14", "H15", "H16", "H17", "H18"}},
      false);
  // email follows the address, as in rem and the shared shipper and receiver layout.
  g.GravarCampo(tcTexto, "H19", "email", 1, 60, 0, d.email, "Email");
  // The delivery place (locEnt) no longer exists in layout 4.00; the model keeps it for the
  // TXT import and the reader only.
  g.GravarGrupo("/dest");
}

}  // namespace zv
