// Documentation lookup of a group and a field in the schema files, on the official schemas and
// on small schemas that isolate each rule of the search.
#include "security/util_schema.h"

#include <gtest/gtest.h>

#include "security/apoio_seguranca.h"
#include "support/test_support.h"

namespace {

const std::vector<std::string> kVazio{"", ""};

const char* kSchemaTeste = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:complexType name="TGrupo">
    <xs:sequence>
      <xs:element name="campoTipo">
        <xs:annotation><xs:documentation>Campo do tipo</xs:documentation></xs:annotation>
      </xs:element>
    </xs:sequence>
  </xs:complexType>
  <xs:element name="comTipo" type="TGrupo">
    <xs:annotation><xs:documentation>Grupo com tipo</xs:documentation></xs:annotation>
  </xs:element>
  <xs:element name="grupo">
    <xs:annotation><xs:documentation>  Grupo em linha  </xs:documentation></xs:annotation>
    <xs:complexType>
      <xs:sequence>
        <xs:element name="semDoc" type="xs:string"/>
        <xs:choice>
          <xs:element name="naEscolha">
            <xs:annotation><xs:documentation>Na escolha</xs:documentation></xs:annotation>
          </xs:element>
          <xs:element name="filho">
            <xs:complexType><xs:sequence><xs:element name="neto"/></xs:sequence></xs:complexType>
          </xs:element>
        </xs:choice>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
  <xs:element name="repetido">
    <xs:annotation><xs:documentation>Primeiro</xs:documentation></xs:annotation>
    <xs:complexType><xs:sequence>
      <xs:element name="f"><xs:annotation><xs:documentation>F primeiro</xs:documentation></xs:annotation></xs:element>
    </xs:sequence></xs:complexType>
  </xs:element>
  <xs:element name="repetido">
    <xs:annotation><xs:documentation>Segundo</xs:documentation></xs:annotation>
    <xs:complexType><xs:sequence>
      <xs:element name="f"><xs:annotation><xs:documentation>F segundo</xs:documentation></xs:annotation></xs:element>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>
)";

class DescricaoGrupoCampoTeste : public ::testing::Test {
 protected:
  void SetUp() override { zvtest::GravarTexto(pasta.Arquivo("teste_a.xsd"), kSchemaTeste); }
  std::vector<std::string> Buscar(const std::string& grupo, const std::string& campo,
                                  const std::string& mascaras = "teste*.xsd") {
    zv::TUtilSchema util(pasta.Caminho());
    return util.DescricaoGrupoCampo(grupo, campo, mascaras);
  }
  zvtest::PastaTemporaria pasta;
};

}  // namespace

TEST(DescricaoGrupoCampo, OfficialDescriptionsOfACorrectionItem) {
  zv::TUtilSchema util(zvtest::PastaSchemas());
  const std::string mascaras = "cteTiposBasico*.xsd;cteModalRodoviario*.xsd";
  // "ide" is declared for several document types (GTV-e, simplified CT-e, CT-e, CT-e OS, in
  // this order); the last group of that name with the field in it gives the descriptions.
  EXPECT_EQ(util.DescricaoGrupoCampo("ide", "CFOP", mascaras),
            (std::vector<std::string>{"Identificação do CT-e Outros Serviços",
                                      "Código Fiscal de Operações e Prestações"}));
  // A field inside the choice of the group's sequence, with the first documentation only; a
  // later "emit" without the field still replaces the group's description.
  EXPECT_EQ(util.DescricaoGrupoCampo("emit", "CPF", mascaras),
            (std::vector<std::string>{"Identificação do Emitente do CT-e OS", "CPF do emitente"}));
  // Found in the second mask's file.
  EXPECT_EQ(
      util.DescricaoGrupoCampo("rodo", "RNTRC", mascaras),
      (std::vector<std::string>{"Informações do modal Rodoviário",
                                "Registro Nacional de Transportadores Rodoviários de Carga"}));
  // Field names are compared exactly.
  EXPECT_EQ(util.DescricaoGrupoCampo("ide", "cfop", mascaras), kVazio);
}

TEST_F(DescricaoGrupoCampoTeste, SearchRules) {
  EXPECT_EQ(Buscar("grupo", "semDoc"), (std::vector<std::string>{"Grupo em linha", "N.A."}));
  EXPECT_EQ(Buscar("grupo", "naEscolha"),
            (std::vector<std::string>{"Grupo em linha", "Na escolha"}));
  EXPECT_EQ(Buscar("grupo", "neto"), kVazio);  // two levels down
  EXPECT_EQ(Buscar("comTipo", "campoTipo"),
            (std::vector<std::string>{"Grupo com tipo", "Campo do tipo"}));
  EXPECT_EQ(Buscar("repetido", "f"), (std::vector<std::string>{"Segundo", "F segundo"}));
  EXPECT_EQ(Buscar("ausente", "semDoc"), kVazio);
}

TEST_F(DescricaoGrupoCampoTeste, MasksAndFailures) {
  // An empty piece (trailing ";") matches nothing; the next masks are still searched.
  EXPECT_EQ(Buscar("grupo", "naEscolha", ";nada*.xsd;TESTE_A.XSD;"),
            (std::vector<std::string>{"Grupo em linha", "Na escolha"}));
  EXPECT_EQ(Buscar("grupo", "naEscolha", "nada*.xsd"), kVazio);
  // A file that does not parse ends the lookup with two empty lines.
  zvtest::GravarTexto(pasta.Arquivo("quebrado.xsd"), "<xs:schema><nao fecha>");
  EXPECT_EQ(Buscar("grupo", "naEscolha", "quebrado.xsd;teste_a.xsd"), kVazio);
  // A missing folder is no file at all.
  zv::TUtilSchema util("/nao/existe");
  EXPECT_EQ(util.DescricaoGrupoCampo("grupo", "naEscolha", "*.xsd"), kVazio);
}
