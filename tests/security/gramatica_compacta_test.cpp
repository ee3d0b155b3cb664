// The compact grammar beside the official package: the same verdicts and reasons as the official
// files on every CT-e of the fixtures and on mutations of them, and the official package read in
// full as soon as it is not byte-identical to the one the compact form came from.
#include "security/gramatica_compacta.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/apoio_seguranca.h"
#include "security/validacao_schema.h"
#include "security/xml_seguro.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNsCTe = "http://www.portalfiscal.inf.br/cte";

// The official package alone, in a folder with no compact form beside it.
const std::string& PacoteOficialSozinho() {
  static zvtest::PastaTemporaria* pasta = new zvtest::PastaTemporaria;
  static const std::string schemas = [] {
    const std::string destino = pasta->Arquivo("Schemas");
    fs::copy(zvtest::PastaSchemas(), destino, fs::copy_options::recursive);
    return destino;
  }();
  return schemas;
}

xmlNode* Procurar(xmlNode* no, const char* nome, const char* ns) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (xmlStrEqual(no->name, BAD_CAST nome) && no->ns && xmlStrEqual(no->ns->href, BAD_CAST ns))
      return no;
    if (xmlNode* achado = Procurar(no->children, nome, ns)) return achado;
  }
  return nullptr;
}

// The CT-e element of a document as a document of its own (the CT-e itself, or the one inside a
// processed file), with the stand-in signature in place of its own when `assinar`. Null when there
// is none.
zv::DocumentoXml CTeSozinho(const std::string& texto, bool assinar) {
  zv::DocumentoXml origem = zv::LerXmlNaCodificacaoDeclarada(texto);
  if (!origem) return zv::DocumentoXml(nullptr);
  xmlNode* cte = Procurar(xmlDocGetRootElement(origem.get()), "CTe", kNsCTe);
  if (!cte) return zv::DocumentoXml(nullptr);
  zv::DocumentoXml doc(xmlNewDoc(BAD_CAST "1.0"));
  xmlDocSetRootElement(doc.get(), xmlDocCopyNode(cte, doc.get(), 1));
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  if (assinar) {
    if (xmlNode* antiga =
            Procurar(raiz->children, "Signature", "http://www.w3.org/2000/09/xmldsig#")) {
      xmlUnlinkNode(antiga);
      xmlFreeNode(antiga);
    }
    zv::DocumentoXml assinatura = zv::LerXml(zvtest::kAssinaturaFicticia);
    xmlAddChild(raiz, xmlDocCopyNode(xmlDocGetRootElement(assinatura.get()), doc.get(), 1));
  }
  return doc;
}

// The 4.00 CT-e files of the repository's fixtures and of the real-world files.
std::vector<std::string> FixturesCTe400() {
  std::vector<std::string> arquivos;
  for (const std::string& pasta :
       {zvtest::PastaFonte() + "/tests/fixtures", zvtest::PastaFonte() + "/tests/fixtures/xml",
        zvtest::PastaShared() + "/fixtures/real-world"}) {
    for (const auto& item : fs::directory_iterator(pasta)) {
      if (item.path().extension() != ".xml") continue;
      const std::string texto = zvtest::LerTexto(item.path().string());
      if (texto.find("versao=\"4.00\"") != std::string::npos &&
          texto.find("infCte") != std::string::npos)
        arquivos.push_back(item.path().string());
    }
  }
  return arquivos;
}

struct Veredito {
  bool valido;
  std::string motivo;
  bool operator==(const Veredito& o) const { return valido == o.valido && motivo == o.motivo; }
};

// The CT-e's verdict and its road modal's, with the schemas of `pasta`.
std::pair<Veredito, Veredito> Vereditos(const std::string& xml, const std::string& pasta) {
  // A schema that cannot be loaded raises, naming its path: the folder is left out.
  auto veredito = [&](const std::function<bool(std::string&)>& validar) {
    Veredito v{false, ""};
    try {
      v.valido = validar(v.motivo);
    } catch (const zv::Erro& e) {
      v.motivo = zv::SubstituirTodos(e.what(), pasta, "<Schemas>");
    }
    return v;
  };
  return {veredito([&](std::string& m) { return zv::ValidarContraSchema(xml, m, pasta); }),
          veredito([&](std::string& m) { return zv::ValidarModalRodoviario(xml, m, pasta); })};
}

// The verdict of the file `schema` of the folder `pasta` compiled on its own.
Veredito VereditoDoArquivo(const std::string& xml, const std::string& pasta, const char* schema) {
  Veredito v{false, ""};
  v.valido = zv::ValidarContraArquivoSchema(xml, pasta + "/" + schema, v.motivo);
  return v;
}

// Compares the verdicts of the compact grammar (the build's folder: the joint CT-e and road-modal
// grammar, and each file of `proprios` compiled on its own, each pruned to what it reaches) with
// the official package's; counts the documents the joint grammar found valid.
void CompararVereditos(const std::string& xml, const std::string& rotulo, int& validos,
                       const std::vector<const char*>& proprios = {"cte_v4.00.xsd"}) {
  for (const char* schema : proprios) {
    const Veredito compacto = VereditoDoArquivo(xml, zvtest::PastaSchemas(), schema);
    const Veredito oficial = VereditoDoArquivo(xml, PacoteOficialSozinho(), schema);
    EXPECT_EQ(compacto.valido, oficial.valido) << rotulo << " " << schema << "\n" << oficial.motivo;
    EXPECT_EQ(compacto.motivo, oficial.motivo) << rotulo << " " << schema;
  }
  const auto compacta = Vereditos(xml, zvtest::PastaSchemas());
  const auto oficial = Vereditos(xml, PacoteOficialSozinho());
  EXPECT_EQ(compacta.first.valido, oficial.first.valido) << rotulo << "\n" << oficial.first.motivo;
  EXPECT_EQ(compacta.first.motivo, oficial.first.motivo) << rotulo;
  EXPECT_EQ(compacta.second.valido, oficial.second.valido) << rotulo << "\n"
                                                           << oficial.second.motivo;
  EXPECT_EQ(compacta.second.motivo, oficial.second.motivo) << rotulo;
  if (oficial.first.valido && oficial.second.valido) ++validos;
}

std::vector<xmlNode*> Elementos(xmlNode* no) {
  std::vector<xmlNode*> r;
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    r.push_back(no);
    for (xmlNode* filho : Elementos(no->children)) r.push_back(filho);
  }
  return r;
}

bool Folha(const xmlNode* no) {
  for (const xmlNode* f = no->children; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE) return false;
  return true;
}

// Replaces the element's content with that text, taken as it is (no references in it).
void Texto(xmlNode* no, const std::string& texto) {
  xmlNodeSetContent(no, nullptr);
  xmlNodeAddContent(no, BAD_CAST texto.c_str());
}

// One mutation of the element: what a faulty writer or a hand edit would do to a CT-e.
enum class Mutacao {
  Remover,
  Duplicar,
  ValorEstranho,
  ValorLongo,
  Vazio,
  AtributoEstranho,
  FilhoEstranho,
  Renomear,
  TipoInalcancavel  // xsi:type naming a type of the package the CT-e never reaches
};

bool Aplicar(xmlNode* no, Mutacao m) {
  switch (m) {
    case Mutacao::Remover:
      if (!no->parent || no->parent->type != XML_ELEMENT_NODE) return false;
      xmlUnlinkNode(no);
      xmlFreeNode(no);
      return true;
    case Mutacao::Duplicar:
      if (!no->parent || no->parent->type != XML_ELEMENT_NODE) return false;
      xmlAddNextSibling(no, xmlCopyNode(no, 1));
      return true;
    case Mutacao::ValorEstranho:
      if (!Folha(no)) return false;
      Texto(no, "ZZ-9.x");
      return true;
    case Mutacao::ValorLongo: {
      if (!Folha(no)) return false;
      xmlChar* atual = xmlNodeGetContent(no);
      const std::string longo =
          std::string(atual ? reinterpret_cast<const char*>(atual) : "") + std::string(300, '9');
      xmlFree(atual);
      Texto(no, longo);
      return true;
    }
    case Mutacao::Vazio:
      if (!Folha(no)) return false;
      Texto(no, "");
      return true;
    case Mutacao::AtributoEstranho:
      xmlNewProp(no, BAD_CAST "zz", BAD_CAST "1");
      return true;
    case Mutacao::FilhoEstranho:
      xmlNewChild(no, no->ns, BAD_CAST "zz", BAD_CAST "1");
      return true;
    case Mutacao::TipoInalcancavel: {
      xmlNs* xsi =
          xmlNewNs(no, BAD_CAST "http://www.w3.org/2001/XMLSchema-instance", BAD_CAST "xsi");
      xmlNewNsProp(no, xsi, BAD_CAST "type", BAD_CAST(Folha(no) ? "TCListServ" : "TCTeOS"));
      return true;
    }
    case Mutacao::Renomear: {
      const std::string nome = reinterpret_cast<const char*>(no->name) + std::string("X");
      xmlNodeSetName(no, BAD_CAST nome.c_str());
      return true;
    }
  }
  return false;
}

}  // namespace

TEST(GramaticaCompacta, BuildLaysItBesideTheOfficialPackage) {
  const std::string compacta = zvtest::PastaBin() + "/GramaticaCompacta";
  const std::string conjunta = compacta + "/cte_v4.00+cteModalRodoviario_v4.00";
  ASSERT_EQ(zv::FormaCompactaAtual(zvtest::PastaSchemas() + "/cte_v4.00.xsd"),
            compacta + "/cte_v4.00/cte_v4.00.xsd");
  ASSERT_EQ(zv::FormasCompactasAtuais({zvtest::PastaSchemas() + "/cte_v4.00.xsd",
                                       zvtest::PastaSchemas() + "/cteModalRodoviario_v4.00.xsd"}),
            (std::vector<std::string>{conjunta + "/cte_v4.00.xsd",
                                      conjunta + "/cteModalRodoviario_v4.00.xsd"}));
  // The joint set: the files both roots read, without annotations and without what neither
  // reaches (the other documents' types), a fraction of the official files.
  std::uintmax_t oficial = 0, podado = 0;
  for (const auto& item : fs::directory_iterator(conjunta)) {
    podado += fs::file_size(item.path());
    oficial += fs::file_size(zvtest::PastaSchemas() + "/" + item.path().filename().string());
  }
  EXPECT_LT(podado, oficial / 5);
  const std::string base = zvtest::LerTexto(conjunta + "/cteTiposBasico_v4.00.xsd");
  EXPECT_EQ(base.find("annotation"), std::string::npos);
  EXPECT_NE(base.find("name=\"TCTe\""), std::string::npos);
  EXPECT_EQ(base.find("name=\"TCTeOS\""), std::string::npos);
  EXPECT_NE(
      zvtest::LerTexto(compacta + "/cteOS_v4.00/cteTiposBasico_v4.00.xsd").find("name=\"TCTeOS\""),
      std::string::npos);
  EXPECT_FALSE(fs::exists(zvtest::PastaSchemas() + "/manifesto.sha256"));
  // Every root set compiles on its own: a failure would silently cost the full package.
  auto compila = [](xmlSchemaParserCtxt* parser) {
    xmlSchema* schema = parser ? xmlSchemaParse(parser) : nullptr;
    xmlSchemaFreeParserCtxt(parser);
    xmlSchemaFree(schema);
    return schema != nullptr;
  };
  for (const auto& item : fs::directory_iterator(zvtest::PastaSchemas())) {
    const std::string nome = item.path().filename().string();
    const std::string raiz = compacta + "/" + item.path().stem().string() + "/" + nome;
    EXPECT_TRUE(compila(xmlSchemaNewParserCtxt(raiz.c_str()))) << raiz;
  }
  const std::string juntos =
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
      "targetNamespace=\"http://www.portalfiscal.inf.br/cte\"><xs:include schemaLocation=\"" +
      conjunta + "/cte_v4.00.xsd\"/><xs:include schemaLocation=\"" + conjunta +
      "/cteModalRodoviario_v4.00.xsd\"/></xs:schema>";
  EXPECT_TRUE(compila(xmlSchemaNewMemParserCtxt(juntos.data(), static_cast<int>(juntos.size()))));
}

// Pruning itself, on a small package: one root reaching types through a list, a union, an
// attribute group, a substitution group, an included file with no namespace of its own and an
// imported one; another root whose wildcard may reach any declaration, left whole.
TEST(GramaticaCompacta, PrunedToWhatEachRootReaches) {
  zvtest::PastaTemporaria pasta;
  const std::string schemas = pasta.Arquivo("Schemas");
  fs::create_directories(schemas);
  const std::string xs = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" ";
  zvtest::GravarTexto(
      schemas + "/raiz.xsd",
      xs + "xmlns=\"urn:t\" xmlns:o=\"urn:o\" targetNamespace=\"urn:t\" "
           "elementFormDefault=\"qualified\"><xs:include schemaLocation=\"base.xsd\"/>"
           "<xs:import namespace=\"urn:o\" schemaLocation=\"outro.xsd\"/>"
           "<xs:element name=\"doc\"><xs:complexType><xs:sequence>"
           "<xs:element name=\"lista\" type=\"TLista\"/><xs:element name=\"uniao\" "
           "type=\"TUniao\"/><xs:element ref=\"cabeca\"/><xs:element name=\"fora\" "
           "type=\"o:TFora\"/></xs:sequence><xs:attributeGroup ref=\"GA\"/></xs:complexType>"
           "</xs:element></xs:schema>");
  zvtest::GravarTexto(
      schemas + "/base.xsd",
      xs + "xmlns=\"urn:t\" targetNamespace=\"urn:t\" elementFormDefault=\"qualified\">"
           "<xs:include schemaLocation=\"semns.xsd\"/>"
           "<xs:simpleType name=\"TLista\"><xs:list itemType=\"TItem\"/></xs:simpleType>"
           "<xs:simpleType name=\"TItem\"><xs:restriction base=\"xs:int\"/></xs:simpleType>"
           "<xs:simpleType name=\"TUniao\"><xs:union memberTypes=\"TA  TB\"/></xs:simpleType>"
           "<xs:simpleType name=\"TA\"><xs:restriction base=\"xs:string\"><xs:enumeration "
           "value=\"a\"/></xs:restriction></xs:simpleType><xs:simpleType name=\"TB\">"
           "<xs:restriction base=\"TCamaleao\"/></xs:simpleType>"
           "<xs:attributeGroup name=\"GA\"><xs:attribute name=\"cod\" type=\"TDoAtributo\"/>"
           "</xs:attributeGroup><xs:simpleType name=\"TDoAtributo\"><xs:restriction "
           "base=\"xs:string\"><xs:length value=\"2\"/></xs:restriction></xs:simpleType>"
           "<xs:element name=\"cabeca\" type=\"xs:string\"/><xs:element name=\"membro\" "
           "substitutionGroup=\"cabeca\" type=\"TDoMembro\"/><xs:simpleType name=\"TDoMembro\">"
           "<xs:restriction base=\"xs:string\"><xs:enumeration value=\"m\"/></xs:restriction>"
           "</xs:simpleType><xs:simpleType name=\"TSolto\"><xs:restriction base=\"xs:string\"/>"
           "</xs:simpleType><xs:element name=\"solto\" type=\"TSolto\"/>"
           "<xs:attributeGroup name=\"GASolto\"><xs:attribute name=\"z\"/></xs:attributeGroup>"
           "</xs:schema>");
  zvtest::GravarTexto(schemas + "/semns.xsd",
                      xs + "><xs:simpleType name=\"TCamaleao\"><xs:restriction "
                           "base=\"TBaseCamaleao\"/></xs:simpleType><xs:simpleType "
                           "name=\"TBaseCamaleao\"><xs:restriction base=\"xs:string\">"
                           "<xs:enumeration value=\"b\"/></xs:restriction></xs:simpleType>"
                           "<xs:simpleType name=\"TCamaleaoSolto\"><xs:restriction "
                           "base=\"xs:string\"/></xs:simpleType></xs:schema>");
  zvtest::GravarTexto(schemas + "/outro.xsd",
                      xs + "targetNamespace=\"urn:o\"><xs:simpleType name=\"TFora\">"
                           "<xs:restriction base=\"xs:string\"/></xs:simpleType>"
                           "<xs:simpleType name=\"TItem\"><xs:restriction base=\"xs:string\"/>"
                           "</xs:simpleType></xs:schema>");
  zvtest::GravarTexto(schemas + "/curinga.xsd",
                      xs + "xmlns=\"urn:t\" targetNamespace=\"urn:t\"><xs:include "
                           "schemaLocation=\"base.xsd\"/><xs:element name=\"r\"><xs:complexType>"
                           "<xs:sequence><xs:any processContents=\"lax\"/></xs:sequence>"
                           "</xs:complexType></xs:element></xs:schema>");
  zv::GerarGramaticaCompacta(schemas, pasta.Arquivo("GramaticaCompacta"));
  auto nomes = [&](const std::string& arquivo) {
    std::string r;
    const std::string texto = zvtest::LerTexto(pasta.Arquivo("GramaticaCompacta/" + arquivo));
    for (std::size_t i = texto.find(" name=\""); i != std::string::npos;
         i = texto.find(" name=\"", i + 1))
      r += texto.substr(i + 7, texto.find('"', i + 7) - i - 7) + " ";
    return r;
  };
  EXPECT_EQ(nomes("raiz/base.xsd"),
            "TLista TItem TUniao TA TB GA cod TDoAtributo cabeca membro TDoMembro ");
  EXPECT_EQ(nomes("raiz/semns.xsd"), "TCamaleao TBaseCamaleao ");
  EXPECT_EQ(nomes("raiz/outro.xsd"), "TFora ");
  EXPECT_EQ(nomes("raiz/raiz.xsd"), "doc lista uniao fora ");
  EXPECT_EQ(nomes("curinga/base.xsd"), nomes("base/base.xsd"));
  EXPECT_EQ(nomes("curinga/semns.xsd"), nomes("semns/semns.xsd"));
  EXPECT_NE(nomes("curinga/base.xsd").find("TSolto"), std::string::npos);
  // The pruned root is the one compiled, and it still accepts what reaches the kept types.
  ASSERT_EQ(zv::FormaCompactaAtual(schemas + "/raiz.xsd"),
            pasta.Arquivo("GramaticaCompacta/raiz/raiz.xsd"));
  const std::string doc =
      "<doc xmlns=\"urn:t\" cod=\"ab\"><lista>1 2</lista><uniao>b</uniao><membro>m</membro>"
      "<fora>x</fora></doc>";
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(doc, schemas + "/raiz.xsd", motivo)) << motivo;
  EXPECT_FALSE(zv::ValidarContraArquivoSchema(zv::SubstituirTodos(doc, ">b<", ">c<"),
                                              schemas + "/raiz.xsd", motivo));
}

TEST(GramaticaCompacta, SameVerdictsAsTheOfficialPackageOnEveryFixture) {
  ASSERT_FALSE(zv::FormaCompactaAtual(zvtest::PastaSchemas() + "/cte_v4.00.xsd").empty());
  ASSERT_TRUE(zv::FormaCompactaAtual(PacoteOficialSozinho() + "/cte_v4.00.xsd").empty());
  const std::vector<std::string> arquivos = FixturesCTe400();
  ASSERT_GE(arquivos.size(), 6u);
  int validos = 0;
  for (const std::string& arquivo : arquivos) {
    const std::string texto = zvtest::LerTexto(arquivo);
    CompararVereditos(
        texto, arquivo, validos,
        {"cte_v4.00.xsd", "procCTe_v4.00.xsd", "cteOS_v4.00.xsd", "retCTe_v4.00.xsd"});
    for (const bool assinar : {false, true}) {
      zv::DocumentoXml cte = CTeSozinho(texto, assinar);
      ASSERT_TRUE(cte) << arquivo;
      CompararVereditos(zv::XmlComoTexto(cte.get()), arquivo + (assinar ? " (assinado)" : ""),
                        validos);
    }
  }
  EXPECT_GE(validos, 3);  // most fixtures are valid CT-e once signed
  // The event of the fixtures, against the event schemas.
  const std::string evento = zvtest::Fixture("evento_cce_assinatura.xml");
  for (const char* schema :
       {"eventoCTe_v4.00.xsd", "evCCeCTe_v4.00.xsd", "procEventoCTe_v4.00.xsd"}) {
    std::string a, b;
    const bool compacta =
        zv::ValidarContraArquivoSchema(evento, zvtest::PastaSchemas() + "/" + schema, a);
    const bool oficial =
        zv::ValidarContraArquivoSchema(evento, PacoteOficialSozinho() + "/" + schema, b);
    EXPECT_EQ(compacta, oficial) << schema;
    EXPECT_EQ(a, b) << schema;
  }
}

TEST(GramaticaCompacta, SameVerdictsAsTheOfficialPackageOnMutations) {
  ASSERT_FALSE(zv::FormaCompactaAtual(zvtest::PastaSchemas() + "/cte_v4.00.xsd").empty());
  int validos = 0, casos = 0;
  for (const std::string& arquivo :
       {zvtest::PastaFonte() + "/tests/fixtures/xml/cte_rodoviario_esperado.xml",
        zvtest::PastaShared() + "/fixtures/real-world/12_cteProc_v400_anon_SC_toma4.xml"}) {
    zv::DocumentoXml base = CTeSozinho(zvtest::LerTexto(arquivo), true);
    ASSERT_TRUE(base) << arquivo;
    const std::size_t total = Elementos(xmlDocGetRootElement(base.get())).size();
    for (std::size_t i = 0; i < total; ++i) {
      for (const Mutacao m :
           {Mutacao::Remover, Mutacao::Duplicar, Mutacao::ValorEstranho, Mutacao::ValorLongo,
            Mutacao::Vazio, Mutacao::AtributoEstranho, Mutacao::FilhoEstranho, Mutacao::Renomear,
            Mutacao::TipoInalcancavel}) {
        zv::DocumentoXml copia(xmlCopyDoc(base.get(), 1));
        xmlNode* no = Elementos(xmlDocGetRootElement(copia.get()))[i];
        const std::string nome = reinterpret_cast<const char*>(no->name);
        if (!Aplicar(no, m)) continue;
        ++casos;
        CompararVereditos(zv::XmlComoTexto(copia.get()),
                          arquivo + " elemento " + std::to_string(i) + " " + nome + " mutação " +
                              std::to_string(static_cast<int>(m)),
                          validos);
      }
    }
  }
  EXPECT_GT(casos, 3000);
  EXPECT_LT(validos, casos / 2);  // the mutations do reach the grammar
}

TEST(GramaticaCompacta, OfficialPackageInFullUnlessByteIdentical) {
  // A CT-e the official schema accepts; the changes below make cte_v4.00.xsd refuse it.
  const std::string valido = zv::XmlComoTexto(
      CTeSozinho(zvtest::LerTexto(zvtest::PastaFonte() +
                                  "/tests/fixtures/xml/cte_rodoviario_esperado.xml"),
                 true)
          .get());
  auto pacote = [](zvtest::PastaTemporaria& pasta) {
    fs::copy(zvtest::PastaSchemas(), pasta.Arquivo("Schemas"), fs::copy_options::recursive);
    zv::GerarGramaticaCompacta(pasta.Arquivo("Schemas"), pasta.Arquivo("GramaticaCompacta"));
    return pasta.Arquivo("Schemas");
  };
  std::string motivo;
  {
    zvtest::PastaTemporaria pasta;
    const std::string schemas = pacote(pasta);
    EXPECT_EQ(zv::FormaCompactaAtual(schemas + "/cte_v4.00.xsd"),
              pasta.Arquivo("GramaticaCompacta/cte_v4.00/cte_v4.00.xsd"));
    EXPECT_TRUE(zv::ValidarContraSchema(valido, motivo, schemas)) << motivo;
  }
  // A newer package dropped in place of the old: its root element renamed, so that only the
  // official file can give the verdict "no declaration" (the stale compact form would accept).
  {
    zvtest::PastaTemporaria pasta;
    const std::string schemas = pacote(pasta);
    const std::string cte = schemas + "/cte_v4.00.xsd";
    zvtest::GravarTexto(cte, zv::SubstituirTodos(zvtest::LerTexto(cte), "<xs:element name=\"CTe\"",
                                                 "<xs:element name=\"CTeNovo\""));
    EXPECT_EQ(zv::FormaCompactaAtual(schemas + "/cte_v4.00.xsd"), "");
    EXPECT_FALSE(zv::ValidarContraSchema(valido, motivo, schemas));
    EXPECT_NE(motivo.find("cte_v4.00.xsd"), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("No matching global declaration"), std::string::npos) << motivo;
    std::string modal;
    EXPECT_TRUE(zv::ValidarModalRodoviario(valido, modal, schemas)) << modal;
  }
  // Regenerated from the newer package: current again, with the newer package's verdict.
  {
    zvtest::PastaTemporaria pasta;
    const std::string schemas = pacote(pasta);
    const std::string cte = schemas + "/cte_v4.00.xsd";
    zvtest::GravarTexto(cte, zv::SubstituirTodos(zvtest::LerTexto(cte), "<xs:element name=\"CTe\"",
                                                 "<xs:element name=\"CTeNovo\""));
    zv::GerarGramaticaCompacta(schemas, pasta.Arquivo("GramaticaCompacta"));
    EXPECT_EQ(zv::FormaCompactaAtual(schemas + "/cte_v4.00.xsd"),
              pasta.Arquivo("GramaticaCompacta/cte_v4.00/cte_v4.00.xsd"));
    EXPECT_FALSE(zv::ValidarContraSchema(valido, motivo, schemas));
    EXPECT_NE(motivo.find("No matching global declaration"), std::string::npos) << motivo;
  }
  // Any other difference of bytes or files, even one that changes no declaration.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> mudancas = {
      {"blank line added to an included file",
       [](const std::string& s) {
         zv::AcrescentarArquivo(s + "/Schemas/cteTiposBasico_v4.00.xsd", "\n");
       }},
      {"comment added to the signature schema the base types import",
       [](const std::string& s) {
         zv::AcrescentarArquivo(s + "/Schemas/xmldsig-core-schema_v1.01.xsd", "<!-- -->");
       }},
      {"file added",
       [](const std::string& s) { zvtest::GravarTexto(s + "/Schemas/novo.xsd", "<a/>"); }},
      {"file removed",
       [](const std::string& s) { fs::remove(s + "/Schemas/cteModalAereo_v4.00.xsd"); }},
      {"file renamed",
       [](const std::string& s) {
         fs::rename(s + "/Schemas/cteModalAereo_v4.00.xsd", s + "/Schemas/CTEMODALAEREO_V4.00.XSD");
       }},
      {"manifest missing",
       [](const std::string& s) { fs::remove(s + "/GramaticaCompacta/manifesto.sha256"); }},
      {"compact file missing",
       [](const std::string& s) { fs::remove(s + "/GramaticaCompacta/cte_v4.00/cte_v4.00.xsd"); }},
      {"manifest damaged",
       [](const std::string& s) {
         zvtest::GravarTexto(s + "/GramaticaCompacta/manifesto.sha256", "x  cte_v4.00.xsd\n");
       }},
  };
  // A file the CT-e schema never reads: its own compact form is no longer used, the CT-e's is.
  {
    zvtest::PastaTemporaria pasta;
    const std::string schemas = pacote(pasta);
    zv::AcrescentarArquivo(schemas + "/cteModalAereo_v4.00.xsd", "\n");
    EXPECT_EQ(zv::FormaCompactaAtual(schemas + "/cteModalAereo_v4.00.xsd"), "");
    EXPECT_EQ(zv::FormaCompactaAtual(schemas + "/cte_v4.00.xsd"),
              pasta.Arquivo("GramaticaCompacta/cte_v4.00/cte_v4.00.xsd"));
  }
  for (const auto& [rotulo, mudar] : mudancas) {
    zvtest::PastaTemporaria pasta;
    const std::string schemas = pacote(pasta);
    mudar(pasta.Caminho());
    EXPECT_EQ(zv::FormaCompactaAtual(schemas + "/cte_v4.00.xsd"), "") << rotulo;
    EXPECT_TRUE(zv::ValidarContraSchema(valido, motivo, schemas)) << rotulo << ": " << motivo;
  }
}
