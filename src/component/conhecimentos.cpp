#include "component/conhecimentos.h"

#include "component/zevu_cte.h"
#include "document/chave_acesso.h"
#include "document/conferencia_documento.h"
#include "document/cte_escritor.h"
#include "document/cte_leitor.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/assinatura.h"
#include "security/validacao_schema.h"

namespace zv {

std::string Conhecimento::Id() const {
  return CTe.infCTe.ID;
}

std::string Conhecimento::Chave() const {
  return ChaveDoId(CTe.infCTe.ID);
}

TpcnTipoEmissao Conhecimento::tpEmis() const {
  return CTe.Ide.tpEmis;
}

Conhecimento& TConhecimentos::Adicionar() {
  const TConfiguracoes& conf = dono_.Configuracoes;
  auto item = std::make_unique<Conhecimento>(conf.Geral.AgoraNoFuso().TZD);
  TIde& ide = item->CTe.Ide;
  ide.tpCTe = tcNormal;
  ide.modelo = "57";
  ide.verProc = "1.0.0.0";
  ide.tpAmb = conf.WebServices.Ambiente();
  ide.tpEmis = conf.Geral.FormaEmissao();
  itens_.push_back(std::move(item));
  return *itens_.back();
}

Conhecimento& TConhecimentos::Items(int indice) {
  if (indice < 0 || indice >= Count())
    throw Erro("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
  return *itens_[static_cast<std::size_t>(indice)];
}

const Conhecimento& TConhecimentos::Items(int indice) const {
  return const_cast<TConhecimentos*>(this)->Items(indice);
}

void TConhecimentos::GerarCTe() {
  TConfiguracoes& conf = dono_.Configuracoes;
  // What the authority would refuse for sure is refused here, before anything is signed.
  for (const auto& item : itens_) {
    if (!item->SecaoAusente.empty()) throw Erro(item->SecaoAusente);
    ConferirAntesDeAssinar(item->CTe);
  }
  for (auto& item : itens_) {
    TCTeW escritor(item->CTe);
    escritor.schema = TsPL300;
    escritor.GerarXml(GerarErroSeDVErrado);
    item->Alertas.clear();
    for (const std::string& alerta : escritor.Gerador.ListaDeAlertas)
      item->Alertas += alerta + "\r\n";

    std::string assinado;
    try {
      std::string erro;
      if (!AssinarDocumento(TVarianteAssinatura::vaCTe, escritor.Gerador.ArquivoFormatoXML,
                            *conf.Certificados.Certificado(), erro, assinado))
        throw Erro(erro);
    } catch (const std::exception& e) {
      throw Erro("Falha ao assinar Conhecimento de Transporte Eletrônico " +
                 std::to_string(item->CTe.Ide.nCT) + e.what());
    }
    assinado = SubstituirTodos(std::move(assinado),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", "");
    assinado = SubstituirTodos(std::move(assinado), "<?xml version=\"1.0\"?>", "");
    item->CTe.XMLAssinado = assinado;
    item->SetXML(assinado);
    if (conf.Geral.Salvar) conf.Geral.SalvarArquivo(item->Chave() + "-cte.xml", assinado);
  }
}

void TConhecimentos::Validar() {
  for (auto& item : itens_) {
    if (item->XML().find("<Signature") == std::string::npos) GerarCTe();
    std::string motivo;
    // The CT-e schema leaves the modal's content unchecked; the authority checks it against the
    // road modal's own schema, so it is checked here too before anything is sent.
    const bool rodoviario = item->CTe.Ide.modal == mdRodoviario;
    const bool valido = ValidarContraSchema(item->CTe.XMLAssinado, motivo) &&
                        (!rodoviario || ValidarModalRodoviario(item->CTe.XMLAssinado, motivo,
                                                               PastaSchemasPadrao()));
    if (!valido)
      throw Erro("Falha na validação dos dados do conhecimento " +
                 std::to_string(item->CTe.Ide.nCT) + "\r\n" + item->Alertas + motivo);
  }
}

bool TConhecimentos::CarregarArquivo(const std::string& caminho) {
  Conhecimento& item = Adicionar();
  try {
    TCTeR leitor(item.CTe);
    if (!leitor.Leitor.AbrirArquivo(caminho)) return false;
    return leitor.LerXml();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zv
