// Sections of the groups everyday road CT-e carry beyond the basic ones: the transport and
// service characteristics, the expected flow of the cargo, remarks for the taxpayer and for the
// tax authority, the delivery schedule, the approximate tax total, further complemented CT-e, the
// previous documents of a redispatch or subcontracting, and the invoice with its instalments.
#include <memory>
#include <string>

#include "document/cte.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "txtimport/secoes_txt.h"

namespace zv {

namespace {

void LerCarac(TDocumentoTXT& d, const TCamposTXT& c) {
  TCompl& complemento = Criar(d.CTe.Compl);
  complemento.xCaracAd = c.Existente(1, "compl.xCaracAd conteudo invalido");
  c.TextoOpcional(2, complemento.xCaracSer);
  c.TextoOpcional(3, complemento.xEmi);
}

// Origin, destination and delivery route of the cargo's expected flow; its passage points come
// one per line of the section below, before or after this one.
void LerFluxo(TDocumentoTXT& d, const TCamposTXT& c) {
  TFluxo& fluxo = Criar(Criar(d.CTe.Compl).fluxo);
  c.TextoOpcional(1, fluxo.xOrig);
  c.TextoOpcional(2, fluxo.xDest);
  c.TextoOpcional(3, fluxo.xRota);
}

void LerPassagem(TDocumentoTXT& d, const TCamposTXT& c) {
  TFluxo& fluxo = Criar(Criar(d.CTe.Compl).fluxo);
  Criar(fluxo.pass).Add().xPass = c.Preenchido(1, "compl.fluxo.pass.xPass conteudo invalido");
}

void LerObservacao(const TCamposTXT& c, TColecao<TObsContCollectionItem>& lista,
                   const std::string& caminho) {
  TObsContCollectionItem& o = lista.Add();
  o.xCampo = c.Preenchido(1, caminho + ".xCampo conteudo invalido");
  o.xTexto = c.Preenchido(2, caminho + ".xTexto conteudo invalido");
}

void LerObsCont(TDocumentoTXT& d, const TCamposTXT& c) {
  LerObservacao(c, Criar(d.CTe.Compl).ObsCont, "compl.ObsCont");
}

void LerObsFisco(TDocumentoTXT& d, const TCamposTXT& c) {
  LerObservacao(c, Criar(d.CTe.Compl).ObsFisco, "compl.ObsFisco");
}

// "hh:mm:ss" read by position (seconds may be left out).
TDateTime Hora(const TCamposTXT& c, int n, const std::string& mensagem) {
  const std::string texto = Trim(c.Existente(n, mensagem));
  long long h = 0, m = 0, s = 0;
  const bool ok = texto.size() >= 5 && TentarTextoParaInteiro(texto.substr(0, 2), h) &&
                  TentarTextoParaInteiro(texto.substr(3, 2), m) &&
                  (texto.size() < 8 || TentarTextoParaInteiro(texto.substr(6, 2), s)) && h >= 0 &&
                  h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
  if (!ok) TCamposTXT::Rejeitar(mensagem);
  return CodificarHora(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s));
}

// Field 1 the kind of date (0 none, 1 on, 2 up to, 3 from the date, 4 in the period), fields 2
// and 3 the date or the period; field 4 the kind of time (0 none, 1 at, 2 up to, 3 from the time,
// 4 in the interval), fields 5 and 6 the time or the interval.
void LerEntrega(TDocumentoTXT& d, const TCamposTXT& c) {
  TEntrega& e = Criar(Criar(d.CTe.Compl).Entrega);
  const std::string mPer = "compl.Entrega.tpPer conteudo invalido";
  const int tpPer = c.Inteiro(1, mPer);
  if (tpPer == 0) {
    e.tpPer = std::make_unique<TsemData>();
  } else if (tpPer >= 1 && tpPer <= 3) {
    auto com = std::make_unique<TcomData>();
    com->dProg = c.Data(2, "compl.Entrega.dProg conteudo invalido");
    e.tpPer = std::move(com);
  } else if (tpPer == 4) {
    auto periodo = std::make_unique<TnoPeriodo>();
    periodo->dIni = c.Data(2, "compl.Entrega.dIni conteudo invalido");
    periodo->dFim = c.Data(3, "compl.Entrega.dFim conteudo invalido");
    e.tpPer = std::move(periodo);
  } else {
    TCamposTXT::Rejeitar(mPer);
  }
  e.tpPer->tpPer = tpPer;
  const std::string mHor = "compl.Entrega.tpHor conteudo invalido";
  const int tpHor = c.Inteiro(4, mHor);
  if (tpHor == 0) {
    e.tpHor = std::make_unique<TsemHora>();
  } else if (tpHor >= 1 && tpHor <= 3) {
    auto com = std::make_unique<TcomHora>();
    com->hProg = Hora(c, 5, "compl.Entrega.hProg conteudo invalido");
    e.tpHor = std::move(com);
  } else if (tpHor == 4) {
    auto intervalo = std::make_unique<TnoInter>();
    intervalo->hIni = Hora(c, 5, "compl.Entrega.hIni conteudo invalido");
    intervalo->hFim = Hora(c, 6, "compl.Entrega.hFim conteudo invalido");
    e.tpHor = std::move(intervalo);
  } else {
    TCamposTXT::Rejeitar(mHor);
  }
  e.tpHor->tpHor = tpHor;
}

void LerVTotTrib(TDocumentoTXT& d, const TCamposTXT& c) {
  d.CTe.Imp.vTotTrib = c.Valor(1, "imp.vTotTrib conteudo invalido");
}

void LerOutroComplementado(TDocumentoTXT& d, const TCamposTXT& c) {
  d.CTe.infCteComp.outrasChaves.push_back(c.Preenchido(1, "infCteComp.chCTe conteudo invalido"));
}

void LerEmiDocAnt(TDocumentoTXT& d, const TCamposTXT& c) {
  TdocAnt& docAnt = Criar(Criar(d.CTe.infCTeNorm).docAnt);
  if (docAnt.Vazia()) docAnt.Add();
  TemiDocAntCI& emi = Criar(docAnt.Items(0).emiDocAnt).Add();
  emi.CNPJCPF = c.Preenchido(1, "docAnt.emiDocAnt.CNPJCPF conteudo invalido");
  emi.IE = c.Existente(2, "docAnt.emiDocAnt.IE conteudo invalido");
  emi.UF = c.Preenchido(3, "docAnt.emiDocAnt.UF conteudo invalido");
  emi.xNome = c.Preenchido(4, "docAnt.emiDocAnt.xNome conteudo invalido");
}

// The identification group of the previous issuer given last; a document line before any issuer
// line is refused, since it would belong to no one.
TidDocAntCI& UltimoIdDocAnt(TDocumentoTXT& d, const std::string& mensagem) {
  const auto& norm = d.CTe.infCTeNorm;
  if (!norm || !norm->docAnt || norm->docAnt->Vazia() || !norm->docAnt->Items(0).emiDocAnt ||
      norm->docAnt->Items(0).emiDocAnt->Vazia())
    TCamposTXT::Rejeitar(mensagem);
  TemiDocAnt& emissores = *norm->docAnt->Items(0).emiDocAnt;
  TidDocAnt& ids = Criar(emissores.Items(emissores.Count() - 1).idDocAnt);
  return ids.Vazia() ? ids.Add() : ids.Items(0);
}

void LerIdDocAntPap(TDocumentoTXT& d, const TCamposTXT& c) {
  TidDocAntCI& id =
      UltimoIdDocAnt(d, "docAnt.idDocAntPap sem a linha INFCTENORM.DOCANT.EMIDOCANT do emitente");
  TidDocAntPapCI& pap = Criar(id.idDocAntPap).Add();
  pap.tpDoc = c.Inteiro(1, "docAnt.idDocAntPap.tpDoc conteudo invalido");
  pap.serie = c.Preenchido(2, "docAnt.idDocAntPap.serie conteudo invalido");
  pap.subser = c.Existente(3, "docAnt.idDocAntPap.subser conteudo invalido");
  pap.nDoc = c.Inteiro(4, "docAnt.idDocAntPap.nDoc conteudo invalido");
  pap.dEmi = c.Data(5, "docAnt.idDocAntPap.dEmi conteudo invalido");
}

void LerIdDocAntEle(TDocumentoTXT& d, const TCamposTXT& c) {
  TidDocAntCI& id =
      UltimoIdDocAnt(d, "docAnt.idDocAntEle sem a linha INFCTENORM.DOCANT.EMIDOCANT do emitente");
  Criar(id.idDocAntEle).Add().chave = c.Preenchido(1, "docAnt.idDocAntEle.chCTe conteudo invalido");
}

void LerFat(TDocumentoTXT& d, const TCamposTXT& c) {
  TFat& fat = Criar(d.CTe.Cobr.fat);
  fat.nFat = c.Existente(1, "cobr.fat.nFat conteudo invalido");
  c.ValorSeNaoBranco(2, fat.vOrig, "cobr.fat.vOrig conteudo invalido");
  c.ValorSeNaoBranco(3, fat.vDesc, "cobr.fat.vDesc conteudo invalido");
  c.ValorSeNaoBranco(4, fat.vLiq, "cobr.fat.vLiq conteudo invalido");
}

void LerDup(TDocumentoTXT& d, const TCamposTXT& c) {
  TdupCI& dup = d.CTe.Cobr.dup.Add();
  dup.nDup = c.Existente(1, "cobr.dup.nDup conteudo invalido");
  if (!Trim(c.Existente(2, "cobr.dup.dVenc conteudo invalido")).empty())
    dup.dVenc = c.Data(2, "cobr.dup.dVenc conteudo invalido");
  c.ValorSeNaoBranco(3, dup.vDup, "cobr.dup.vDup conteudo invalido");
}

constexpr TSecaoTXT kSecoes[] = {
    {"COMPL.CARAC", LerCarac},
    {"COMPL.FLUXO", LerFluxo},
    {"COMPL.FLUXO.PASS", LerPassagem},
    {"COMPL.OBSCONT", LerObsCont},
    {"COMPL.OBSFISCO", LerObsFisco},
    {"COMPL.ENTREGA", LerEntrega},
    {"IMP.VTOTTRIB", LerVTotTrib},
    {"INFCTECOMP.ADICIONAL", LerOutroComplementado},
    {"INFCTENORM.DOCANT.EMIDOCANT", LerEmiDocAnt},
    {"INFCTENORM.DOCANT.EMIDOCANT.IDDOCANTPAP", LerIdDocAntPap},
    {"INFCTENORM.DOCANT.EMIDOCANT.IDDOCANTELE", LerIdDocAntEle},
    {"INFCTENORM.COBR.FAT", LerFat},
    {"INFCTENORM.COBR.DUP", LerDup},
};

}  // namespace

std::span<const TSecaoTXT> SecoesComplementos() {
  return kSecoes;
}

}  // namespace zv
