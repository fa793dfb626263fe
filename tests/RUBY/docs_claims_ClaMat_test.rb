require "docs_claims"

# docs/ruby/ClaMat.md, statement by statement.
class DocsClaimsClaMatTest < Minitest::Test
  include DocsClaims
  extend DocsClaims::Outcomes

  SETUP = <<~RUBY
    NMM = { "L" => "mm", "M" => "t" }
    # The material of the page's first example.
    def t300
      mat = ClaMat.new
      mat.Id = "T300"
      mat.setUnits(NMM)
      mat.Type = "orthotropic"
      mat.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "nu12" => 0.3, "G12" => 5000.0,
                       "G23" => 3000.0, "G31" => 5000.0 })
      mat.fillAllowables({ "s1t" => 1500.0, "s1c" => 1200.0, "s2t" => 50.0, "s2c" => 250.0,
                           "s12" => 70.0 })
      mat
    end
    def typed(type)
      m = ClaMat.new
      m.Type = type
      m
    end
    ANISOTROPIC = { "C1111" => 100.0, "C2222" => 10.0, "C3333" => 10.0, "C2323" => 3.0,
                    "C3131" => 5.0, "C1212" => 5.0 }.freeze
    ANGLE_GETTERS = %i[getStiffness getCompliance getInPlaneStiffness getInPlaneCompliance getOOPSStiffness
                       getOOPSCompliance getInPlaneAlfa getInPlaneBeta getInPlaneAlfaE getInPlaneBetaE getOOPSAlfa
                       getOOPSBeta getOOPSAlfaG getOOPSBetaG getInPlaneLambdaT getInPlaneLambdaH].freeze
  RUBY

  ROWS = [
    ["all values are Floats: an Integer is refused", "ClaMat.new.insertAllowables({ \"s1t\" => 1500 })",
     fails("\"DATA\" argument must be a Hash(String,Float) object.")],
    ["a NaN angle is refused", "t300.getInPlaneCompliance(Float::NAN)", fails("invalid angle")],
    # Creation and identity
    ["a new material: identifier nil, type 0, no data, SI",
     "m = ClaMat.new\n[m.Id, m.Type, m.TypeName, m.getDataModuli, m.getDataAllowables, m.getUnits[\"L\"]]",
     gives('[nil, 0, "NONE", {}, {}, "m"]')],
    ["ClaMat.new takes no argument", "ClaMat.new(1)", raises(ArgumentError)],
    ["a clone is independent", "m = t300\nc = m.clone\nc.Id = 5\nm.Id", gives('"T300"')],
    ["Id gives the forms it is set with",
     "m = ClaMat.new\n[3, \"T300\", [3, \"T300\"], nil].map { |i| m.Id = i; m.Id }", gives('[3, "T300", [3, "T300"], nil]')],
    ["Type= takes the three names and 1, 2, 3",
     "[\"isotropic\", \"orthotropic\", \"anisotropic\", 1, 2, 3].map { |t| m = typed(t); [m.Type, m.TypeName] }",
     gives('[[1, "isotropic"], [2, "orthotropic"], [3, "anisotropic"], [1, "isotropic"], [2, "orthotropic"], [3, "anisotropic"]]')],
    ["another String, nil or another Integer gives type 0, NONE",
     "[\"Orthotropic\", \"NONE\", nil, 0, 7, -1].map { |t| m = typed(t); [m.Type, m.TypeName] }",
     gives('[[0, "NONE"]] * 6')],
    ["Type= of a Float fails", "ClaMat.new.Type = 2.0", fails("Problems detected in cClaMat_setType")],
    ["Type= of a Symbol fails", "ClaMat.new.Type = :isotropic", fails("Problems detected in cClaMat_setType")],
    ["Type= keeps the data already given",
     "m = typed(2)\nm.insertCTEs({ \"alfa1\" => 1.0 })\nm.Type = 0\nm.getDataCTEs", gives('{ "alfa1" => 1.0 }')],
    # Data
    ["keys that are not those of the type are ignored",
     "m = typed(1)\nm.insertModuli({ \"E\" => 70000.0, \"nu\" => 0.3, \"E1\" => 5.0 })\nm.getDataModuli.keys", gives('["E", "nu"]')],
    ["getDataModuli adds no derived value", "m = typed(1)\nm.fillModuli({ \"E\" => 70000.0, \"G\" => 26000.0 })\nm.getDataModuli.keys",
     gives('["E", "G"]')],
    ["an empty Hash does nothing, also on a material of type NONE",
     "m = ClaMat.new\n[m.insertModuli({}), m.fillCTEs({}), m.getDataModuli]", gives("[nil, nil, {}]")],
    ["a material of type NONE refuses moduli", "ClaMat.new.insertModuli({ \"E\" => 1.0 })",
     fails("This material type cannot receive moduli")],
    ["a material of type NONE refuses CTEs", "ClaMat.new.insertCTEs({ \"alfa\" => 1.0 })",
     fails("This material type cannot receive CTEs")],
    ["a material of type NONE refuses CMEs", "ClaMat.new.fillCMEs({ \"beta\" => 1.0 })",
     fails("This material type cannot receive CMEs")],
    ["a material of type NONE refuses thermal data", "ClaMat.new.insertThermalData({ \"rho\" => 1.0 })",
     fails("This material type cannot receive thermal data")],
    ["a material of type NONE refuses moisture data", "ClaMat.new.fillMoistureData({ \"lambdaH\" => 1.0 })",
     fails("This material type cannot receive Moisture data")],
    ["a refused fill leaves the material as it was",
     "m = typed(2)\nm.insertCTEs({ \"alfa1\" => 1.0 })\nm.Type = 0\nbegin\n  m.fillCTEs({ \"alfa1\" => 2.0 })\nrescue Exception\nend\nm.getDataCTEs",
     gives('{ "alfa1" => 1.0 }')],
    ["a material of type NONE takes allowables",
     "m = ClaMat.new\nm.insertAllowables({ \"s1t\" => 1.0, \"bogus\" => 2.0 })\nm.getDataAllowables", gives('{ "s1t" => 1.0 }')],
    ["without E3, E3 = sqrt(E1 E2)",
     "m = typed(2)\nm.fillModuli({ \"E1\" => 100.0, \"E2\" => 4.0, \"nu12\" => 0.3, \"G12\" => 1.0, \"G23\" => 1.0, \"G31\" => 1.0 })\n" \
     "1.0 / m.getCompliance[2][2]", holds("(v - 20.0).abs < 1e-4")],
    ["a term and its mirror are kept under the name of the upper triangle",
     "m = typed(3)\nm.insertModuli(ANISOTROPIC)\nm.insertModuli({ \"C3111\" => 1.0, \"C2211\" => 2.0 })\nm.insertModuli({ \"C1311\" => 1.5 })\n" \
     "m.getDataModuli.values_at(\"C1131\", \"C1122\", \"C3111\", \"C1311\", \"C2211\")",
     gives("[1.5, 2.0, nil, nil, nil]")],
    ["moduli leaving the stiffness undefined are taken",
     "m = typed(2)\nm.insertModuli({ \"E1\" => 1.0, \"E2\" => 0.0, \"G12\" => 1.0 })\nm.getDataModuli", gives('{ "E1" => 1.0, "E2" => 0.0, "G12" => 1.0 }')],
    ["an anisotropic stiffness that cannot be inverted is refused",
     "typed(3).insertModuli({ \"C1111\" => 1.0 })", fails("Detection of zero pivot")],
    ["that refusal leaves the material as it was",
     "m = typed(3)\nm.insertModuli(ANISOTROPIC)\nbegin\n  m.fillModuli({ \"C1111\" => 1.0 })\nrescue Exception\nend\nm.getDataModuli == ANISOTROPIC",
     gives("true")],
    ["getDataModuli gives the moduli given", "t300.getDataModuli.first(2)", gives('[["E1", 130000.0], ["E2", 9000.0]]')],
    ["clearThermalData sets getRho and getCp back to 0",
     "m = typed(1)\nm.insertThermalData({ \"rho\" => 2.0, \"Cp\" => 3.0 })\nm.clearThermalData\n[m.getThermalData, m.getRho, m.getCp]",
     gives("[{}, 0.0, 0.0]")],
    ["insertAllowables keeps the others; other names are ignored",
     "m = t300\nm.insertAllowables({ \"s1t\" => 1.0, \"bogus\" => 2.0 })\nm.getDataAllowables.size", gives("5")],
    ["fillAllowables keeps only those given", "m = t300\nm.fillAllowables({ \"s12\" => 1.0 })\nm.getDataAllowables",
     gives('{ "s12" => 1.0 }')],
    ["clearAllowables removes every allowable; the units stay",
     "m = t300\nm.clearAllowables\n[m.getDataAllowables, m.getUnits[\"L\"]]", gives('[{}, "mm"]')],
    ["getDataAllowables gives the allowables given",
     "m = ClaMat.new\nm.insertAllowables({ \"s1t\" => 1500.0, \"s1c\" => 1200.0 })\nm.getDataAllowables",
     gives('{ "s1c" => 1200.0, "s1t" => 1500.0 }')],
    # Units
    ["getUnits gives the default system", "ClaMat.new.getUnits",
     gives('{"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"}')],
    ["setUnits relabels; an unknown unit name leaves its category without unit",
     "m = t300\nm.setUnits({ \"L\" => \"mmm\", \"zz\" => \"q\" })\n[m.getUnits[\"L\"], m.getDataModuli[\"E1\"]]",
     gives('["NONE", 130000.0]')],
    ["changeUnits converts into the default system with the categories given",
     "m = t300\nm.changeUnits({ \"L\" => \"mm\" })\n[m.getUnits[\"M\"], m.getDataModuli[\"E1\"]]", gives('["kg", 130000.0]')],
    ["changeUnits to an unknown unit name converts as into the default unit and labels it NONE",
     "m = t300\nm.changeUnits({ \"L\" => \"mmm\" })\n[m.getUnits[\"L\"], m.getDataModuli[\"E1\"], m.getDataAllowables[\"s1t\"]]",
     holds('v[0] == "NONE" && (v[1] / 1.3e11 - 1).abs < 1e-6 && (v[2] / 1.5e9 - 1).abs < 1e-6')],
    ["a category without unit counts as its default unit when converted later",
     "m = t300\nm.changeUnits({ \"L\" => \"mmm\" })\nm.changeUnits({ \"L\" => \"mm\", \"M\" => \"t\" })\nm.getDataModuli[\"E1\"]",
     holds("(v / 130000.0 - 1).abs < 1e-6")],
    # Matrices and vectors
    ["the angle getters give their sizes, without angle and at an angle",
     "m = t300\nANGLE_GETTERS.map { |g| a = m.send(g); b = m.send(g, 30.0); [a.size, a.first.is_a?(Array) ? a.first.size : 0, b.size] }",
     gives("[[6, 6, 6], [6, 6, 6], [3, 3, 3], [3, 3, 3], [2, 2, 2], [2, 2, 2]] + [[3, 0, 3]] * 4 + [[2, 0, 2]] * 4 + [[2, 2, 2]] * 2")],
    ["without Angle or with 0.0 the values are in material axes", "m = t300\nm.getStiffness == m.getStiffness(0.0)", gives("true")],
    ["a wrong count prints the usage lines and fails", "t300.getInPlaneStiffness(1.0, 2.0)",
     fails("Usage :", "   mat.getInPlaneStiffness()", "   OR mat.getInPlaneStiffness(Angle)")],
    ["an angle that is no Float prints the usage lines and fails", "t300.getStiffness(0)",
     fails("\"Angle\" argument must be a Real object.", "Usage :")],
    ["a material whose moduli give an undefined stiffness is refused",
     "m = t300\nm.fillModuli({ \"E1\" => 1.0, \"E2\" => 0.0 })\nm.getInPlaneStiffness",
     fails("moduli of material T300 give an undefined stiffness")],
    ["a material without moduli gives zeros",
     "m = typed(2)\n[m.getStiffness.flatten.uniq, m.getOOPSCompliance.flatten.uniq, m.getInPlaneAlfaE.uniq]",
     gives("[[0.0], [0.0], [0.0]]")],
    ["getRho, getCp and getRhoCp are 0.0 when not given", "m = t300\n[m.getRho, m.getCp, m.getRhoCp]", gives("[0.0, 0.0, 0.0]")],
    ["getRhoCp is the product of the two",
     "m = t300\nm.insertThermalData({ \"rho\" => 1600.0, \"Cp\" => 900.0 })\n[m.getRho, m.getCp, m.getRhoCp]",
     gives("[1600.0, 900.0, 1440000.0]")],
    # Neutral lines
    ["getNeutralLines gives the block of the material",
     "m = t300\nm.setUnits({})\nm.getNeutralLines.values_at(0, 1, 3, -1)",
     gives('["BEGIN Material", "   ID=[\"T300\"]", "   type=\"orthotropic\"", "END Material"]')],
    ["a material of type NONE cannot be written", "ClaMat.new.getNeutralLines", fails("invalid material type")],
    ["initWithNeutralLines replaces the whole material",
     "src = t300\nm = typed(1)\nm.initWithNeutralLines(src.getNeutralLines)\n[m.Id, m.TypeName, m.getUnits[\"L\"], m.getDataAllowables == src.getDataAllowables]",
     gives('["T300", "orthotropic", "mm", true]')],
    ["a block too small fails", "t300.initWithNeutralLines([\"BEGIN Material\", \"END Material\"])",
     fails("too small number of lines to defined a Material")],
    ["a failed block leaves the material reset",
     "m = t300\nbegin\n  m.initWithNeutralLines([])\nrescue Exception\nend\n[m.Id, m.TypeName, m.getDataModuli]",
     gives('[nil, "NONE", {}]')],
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS, SETUP)
  end
end
