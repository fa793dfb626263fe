require "docs_claims"

# docs/ruby/ClaMat.md, statement by statement.
class DocsClaimsClaMatTest < Minitest::Test
  include DocsClaims
  extend ClaFixtures

  NMM = { "L" => "mm", "M" => "t" }

  # The material of the page's first example.
  def self.t300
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

  def self.typed(type)
    m = ClaMat.new
    m.Type = type
    m
  end

  ANISOTROPIC = { "C1111" => 100.0, "C2222" => 10.0, "C3333" => 10.0, "C2323" => 3.0,
                  "C3131" => 5.0, "C1212" => 5.0 }.freeze
  ANGLE_GETTERS = %i[getStiffness getCompliance getInPlaneStiffness getInPlaneCompliance getOOPSStiffness
                     getOOPSCompliance getInPlaneAlfa getInPlaneBeta getInPlaneAlfaE getInPlaneBetaE getOOPSAlfa
                     getOOPSBeta getOOPSAlfaG getOOPSBetaG getInPlaneLambdaT getInPlaneLambdaH].freeze

  ROWS = [
    ["all values are Floats: an Integer is refused",
     ->(_) { ClaMat.new.insertAllowables({ "s1t" => 1500 }) },
     raises('"DATA" argument must be a Hash(String,Float) object.')],
    ["a NaN angle is refused", ->(_) { t300.getInPlaneCompliance(Float::NAN) }, raises("invalid angle")],
    # Creation and identity
    ["a new material: identifier nil, type 0, no data, SI",
     ->(_) { m = ClaMat.new; [m.Id, m.Type, m.TypeName, m.getDataModuli, m.getDataAllowables, m.getUnits["L"]] },
     returns([nil, 0, "NONE", {}, {}, "m"])],
    ["ClaMat.new takes no argument", ->(_) { ClaMat.new(1) }, raises(ArgumentError)],
    ["a clone is independent",
     lambda do |_|
       m = t300
       c = m.clone
       c.Id = 5
       m.Id
     end, returns("T300")],
    ["Id gives the forms it is set with",
     ->(_) { m = ClaMat.new; [3, "T300", [3, "T300"], nil].map { |i| m.Id = i; m.Id } },
     returns([3, "T300", [3, "T300"], nil])],
    ["Type= takes the three names and 1, 2, 3",
     ->(_) { ["isotropic", "orthotropic", "anisotropic", 1, 2, 3].map { |t| m = typed(t); [m.Type, m.TypeName] } },
     returns([[1, "isotropic"], [2, "orthotropic"], [3, "anisotropic"], [1, "isotropic"], [2, "orthotropic"], [3, "anisotropic"]])],
    ["another String, nil or another Integer gives type 0, NONE",
     ->(_) { ["Orthotropic", "NONE", nil, 0, 7, -1].map { |t| m = typed(t); [m.Type, m.TypeName] } },
     returns([[0, "NONE"]] * 6)],
    ["Type= of a Float fails", ->(_) { ClaMat.new.Type = 2.0 }, raises("Problems detected in cClaMat_setType")],
    ["Type= of a Symbol fails", ->(_) { ClaMat.new.Type = :isotropic }, raises("Problems detected in cClaMat_setType")],
    ["Type= keeps the data already given",
     lambda do |_|
       m = typed(2)
       m.insertCTEs({ "alfa1" => 1.0 })
       m.Type = 0
       m.getDataCTEs
     end, returns({ "alfa1" => 1.0 })],
    # Data
    ["keys that are not those of the type are ignored",
     ->(_) { m = typed(1); m.insertModuli({ "E" => 70000.0, "nu" => 0.3, "E1" => 5.0 }); m.getDataModuli.keys },
     returns(["E", "nu"])],
    ["getDataModuli adds no derived value",
     ->(_) { m = typed(1); m.fillModuli({ "E" => 70000.0, "G" => 26000.0 }); m.getDataModuli.keys },
     returns(["E", "G"])],
    ["an empty Hash does nothing, also on a material of type NONE",
     ->(_) { m = ClaMat.new; [m.insertModuli({}), m.fillCTEs({}), m.getDataModuli] }, returns([nil, nil, {}])],
    ["an empty Hash given to fill... empties the family",
     lambda do |_|
       m = t300
       m.fillCTEs({ "alfa1" => 1.0e-6 })
       m.fillModuli({})
       m.fillCTEs({})
       m.fillAllowables({})
       [m.getDataModuli, m.getDataCTEs, m.getDataAllowables]
     end, returns([{}, {}, {}])],
    ["an isotropic material given E, G and nu: nu = E/(2 G) - 1, in the matrices and in getDataModuli",
     lambda do |_|
       m = typed(1)
       m.fillModuli({ "E" => 1000.0, "G" => 400.0, "nu" => 0.3 })
       [m.getDataModuli["nu"], -m.getCompliance[0][1] * 1000.0]
     end, gives { |nu, used| (nu - 0.25).abs < 1e-6 && (used - 0.25).abs < 1e-6 }],
    ["a later G changes nu in the matrices, not in getDataModuli",
     lambda do |_|
       m = typed(1)
       m.fillModuli({ "E" => 1000.0, "nu" => 0.3 })
       m.insertModuli({ "G" => 400.0 })
       [m.getDataModuli["nu"], -m.getCompliance[0][1] * 1000.0]
     end, gives { |nu, used| (nu - 0.3).abs < 1e-6 && (used - 0.25).abs < 1e-6 }],
    ["a material of type NONE refuses moduli",
     ->(_) { ClaMat.new.insertModuli({ "E" => 1.0 }) }, raises("This material type cannot receive moduli")],
    ["a material of type NONE refuses CTEs",
     ->(_) { ClaMat.new.insertCTEs({ "alfa" => 1.0 }) }, raises("This material type cannot receive CTEs")],
    ["a material of type NONE refuses CMEs",
     ->(_) { ClaMat.new.fillCMEs({ "beta" => 1.0 }) }, raises("This material type cannot receive CMEs")],
    ["a material of type NONE refuses thermal data",
     ->(_) { ClaMat.new.insertThermalData({ "rho" => 1.0 }) },
     raises("This material type cannot receive thermal data")],
    ["a material of type NONE refuses moisture data",
     ->(_) { ClaMat.new.fillMoistureData({ "lambdaH" => 1.0 }) },
     raises("This material type cannot receive Moisture data")],
    ["a refused fill leaves the material as it was",
     lambda do |_|
       m = typed(2)
       m.insertCTEs({ "alfa1" => 1.0 })
       m.Type = 0
       begin
         m.fillCTEs({ "alfa1" => 2.0 })
       rescue Exception
       end
       m.getDataCTEs
     end, returns({ "alfa1" => 1.0 })],
    ["a material of type NONE takes allowables",
     ->(_) { m = ClaMat.new; m.insertAllowables({ "s1t" => 1.0, "bogus" => 2.0 }); m.getDataAllowables },
     returns({ "s1t" => 1.0 })],
    ["without E3, E3 = sqrt(E1 E2)",
     lambda do |_|
       m = typed(2)
       m.fillModuli({ "E1" => 100.0, "E2" => 4.0, "nu12" => 0.3, "G12" => 1.0, "G23" => 1.0, "G31" => 1.0 })
       1.0 / m.getCompliance[2][2]
     end, gives { |v| (v - 20.0).abs < 1e-4 }],
    ["a term and its mirror are kept under the name of the upper triangle",
     lambda do |_|
       m = typed(3)
       m.insertModuli(ANISOTROPIC)
       m.insertModuli({ "C3111" => 1.0, "C2211" => 2.0 })
       m.insertModuli({ "C1311" => 1.5 })
       m.getDataModuli.values_at("C1131", "C1122", "C3111", "C1311", "C2211")
     end, returns([1.5, 2.0, nil, nil, nil])],
    ["moduli leaving the stiffness undefined are taken",
     ->(_) { m = typed(2); m.insertModuli({ "E1" => 1.0, "E2" => 0.0, "G12" => 1.0 }); m.getDataModuli },
     returns({ "E1" => 1.0, "E2" => 0.0, "G12" => 1.0 })],
    ["an anisotropic stiffness that cannot be inverted is refused",
     ->(_) { typed(3).insertModuli({ "C1111" => 1.0 }) }, raises("Detection of zero pivot")],
    ["that refusal leaves the material as it was",
     lambda do |_|
       m = typed(3)
       m.insertModuli(ANISOTROPIC)
       begin
         m.fillModuli({ "C1111" => 1.0 })
       rescue Exception
       end
       m.getDataModuli == ANISOTROPIC
     end, returns(true)],
    ["getDataModuli gives the moduli given",
     ->(_) { t300.getDataModuli.first(2) }, returns([["E1", 130000.0], ["E2", 9000.0]])],
    ["clearThermalData sets getRho and getCp back to 0",
     lambda do |_|
       m = typed(1)
       m.insertThermalData({ "rho" => 2.0, "Cp" => 3.0 })
       m.clearThermalData
       [m.getThermalData, m.getRho, m.getCp]
     end, returns([{}, 0.0, 0.0])],
    ["clearThermalData and clearMoistureData give the conductivities of a new material",
     lambda do |_|
       m = typed(1)
       m.insertThermalData({ "lambdaT" => 2.0 })
       m.insertMoistureData({ "lambdaH" => 3.0 })
       m.clearThermalData
       m.clearMoistureData
       [m.getInPlaneLambdaT, m.getInPlaneLambdaH] == [typed(1).getInPlaneLambdaT, typed(1).getInPlaneLambdaH]
     end, returns(true)],
    ["... that is 1.0e-25 on the diagonal",
     ->(_) { m = typed(1); m.clearThermalData; m.getInPlaneLambdaT.map { |r| r.map { |x| x.round(30) } } },
     returns([[1.0e-25, 0.0], [0.0, 1.0e-25]])],
    ["insertAllowables keeps the others; other names are ignored",
     ->(_) { m = t300; m.insertAllowables({ "s1t" => 1.0, "bogus" => 2.0 }); m.getDataAllowables.size }, returns(5)],
    ["fillAllowables keeps only those given",
     ->(_) { m = t300; m.fillAllowables({ "s12" => 1.0 }); m.getDataAllowables }, returns({ "s12" => 1.0 })],
    ["clearAllowables removes every allowable; the units stay",
     ->(_) { m = t300; m.clearAllowables; [m.getDataAllowables, m.getUnits["L"]] }, returns([{}, "mm"])],
    ["getDataAllowables gives the allowables given",
     ->(_) { m = ClaMat.new; m.insertAllowables({ "s1t" => 1500.0, "s1c" => 1200.0 }); m.getDataAllowables },
     returns({ "s1c" => 1200.0, "s1t" => 1500.0 })],
    # Units
    ["getUnits gives the default system",
     ->(_) { ClaMat.new.getUnits },
     returns({"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"})],
    ["setUnits relabels; NONE takes the unit away, other keys are ignored",
     ->(_) { m = t300; m.setUnits({ "L" => "NONE", "zz" => "q" }); [m.getUnits["L"], m.getDataModuli["E1"]] },
     returns(["NONE", 130000.0])],
    ["setUnits refuses a unit name the category does not know, the material as it was",
     lambda do |_|
       m = t300
       begin
         m.setUnits({ "F" => "kN", "L" => "mmm" })
       rescue Exception
       end
       m.getUnits.values_at("F", "L")
     end, returns(%w[N mm])],
    ["setUnits prints the unknown unit", ->(_) { t300.setUnits({ "L" => "mmm" }) },
     raises('unknown unit "mmm" for "L"')],
    ["changeUnits converts into the default system with the categories given",
     ->(_) { m = t300; m.changeUnits({ "L" => "mm" }); [m.getUnits["M"], m.getDataModuli["E1"]] },
     returns(["kg", 130000.0])],
    ["changeUnits refuses an unknown unit name and NONE, nothing converted",
     lambda do |_|
       m = t300
       [{ "L" => "mmm" }, { "L" => "NONE" }].map do |target|
         begin
           m.changeUnits(target)
         rescue Exception
         end
         [m.getUnits["L"], m.getDataModuli["E1"]]
       end
     end, returns([["mm", 130000.0], ["mm", 130000.0]])],
    ["changeUnits prints the unknown unit", ->(_) { t300.changeUnits({ "L" => "NONE" }) },
     raises('unknown unit "NONE" for "L"')],
    ["a category without unit counts as its default unit when converted",
     lambda do |_|
       m = t300
       m.setUnits({ "L" => "NONE", "M" => "kg" })
       m.changeUnits({ "L" => "mm", "M" => "t" })
       m.getDataModuli["E1"]
     end, gives { |v| (v / 0.13 - 1).abs < 1e-6 }],
    # Matrices and vectors
    ["the angle getters give their sizes, without angle and at an angle",
     lambda do |_|
       m = t300
       ANGLE_GETTERS.map { |g| a = m.send(g); b = m.send(g, 30.0); [a.size, a.first.is_a?(Array) ? a.first.size : 0, b.size] }
     end,
     returns([[6, 6, 6], [6, 6, 6], [3, 3, 3], [3, 3, 3], [2, 2, 2], [2, 2, 2]] + [[3, 0, 3]] * 4 + [[2, 0, 2]] * 4 + [[2, 2, 2]] * 2)],
    ["without Angle or with 0.0 the values are in material axes",
     ->(_) { m = t300; m.getStiffness == m.getStiffness(0.0) }, returns(true)],
    ["a wrong count prints the usage lines and fails",
     ->(_) { t300.getInPlaneStiffness(1.0, 2.0) },
     raises("Usage :", "   mat.getInPlaneStiffness()", "   OR mat.getInPlaneStiffness(Angle)")],
    ["an angle that is no Float prints the usage lines and fails",
     ->(_) { t300.getStiffness(0) }, raises('"Angle" argument must be a Real object.', "Usage :")],
    ["a material whose moduli give an undefined stiffness is refused",
     ->(_) { m = t300; m.fillModuli({ "E1" => 1.0, "E2" => 0.0 }); m.getInPlaneStiffness },
     raises("moduli of material T300 give an undefined stiffness")],
    ["a material without G23 or G31 gives its in-plane matrices",
     ->(_) { m = t300; m.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "nu12" => 0.3, "G12" => 5000.0 }); m.getInPlaneStiffness[2][2] },
     returns(5000.0)],
    ["a material without G23 or G31 is refused by the getters of its out-of-plane shear terms",
     lambda do |_|
       m = t300
       m.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "nu12" => 0.3, "G12" => 5000.0 })
       %i[getStiffness getCompliance getOOPSStiffness getOOPSCompliance getOOPSAlfaG getOOPSBetaG].count do |g|
         m.send(g)
         false
       rescue Exception
         true
       end
     end, returns(6)],
    ["the refusal names the material", ->(_) { m = t300; m.fillModuli({ "E1" => 1.0, "E2" => 1.0 }); m.getOOPSStiffness },
     raises("moduli of material T300 give no out-of-plane shear stiffness")],
    ["a material without moduli gives zeros",
     ->(_) { m = typed(2); [m.getStiffness.flatten.uniq, m.getOOPSCompliance.flatten.uniq, m.getInPlaneAlfaE.uniq] },
     returns([[0.0], [0.0], [0.0]])],
    ["the thermal data of the page, in N, mm, t, s and J, are a carbon ply's in SI",
     lambda do |_|
       m = t300
       m.insertThermalData({ "lambdaT1" => 5.0e-3, "lambdaT2" => 5.0e-4, "rho" => 1.6e-9, "Cp" => 9.0e5 })
       energy = m.getUnits["E"]
       m.changeUnits({})
       [energy, m.getThermalData]
     end, gives do |energy, si|
       expected = { "Cp" => 900.0, "lambdaT1" => 5.0, "lambdaT2" => 0.5, "rho" => 1600.0 }
       energy == "J" && si.keys.sort == expected.keys.sort && expected.all? { |k, v| ((si[k] - v) / v).abs < 1e-6 }
     end],
    ["getRho, getCp and getRhoCp are 0.0 when not given",
     ->(_) { m = t300; [m.getRho, m.getCp, m.getRhoCp] }, returns([0.0, 0.0, 0.0])],
    ["getRhoCp is the product of the two",
     ->(_) { m = t300; m.insertThermalData({ "rho" => 1600.0, "Cp" => 900.0 }); [m.getRho, m.getCp, m.getRhoCp] },
     returns([1600.0, 900.0, 1440000.0])],
    # Neutral lines
    ["getNeutralLines gives the block of the material",
     ->(_) { m = t300; m.setUnits({}); m.getNeutralLines.values_at(0, 1, 3, -1) },
     returns(["BEGIN Material", "   ID=[\"T300\"]", "   type=\"orthotropic\"", "END Material"])],
    ["a material of type NONE cannot be written",
     ->(_) { ClaMat.new.getNeutralLines }, raises("invalid material type")],
    ["initWithNeutralLines replaces the whole material",
     lambda do |_|
       src = t300
       m = typed(1)
       m.initWithNeutralLines(src.getNeutralLines)
       [m.Id, m.TypeName, m.getUnits["L"], m.getDataAllowables == src.getDataAllowables]
     end, returns(["T300", "orthotropic", "mm", true])],
    ["a block too small fails",
     ->(_) { t300.initWithNeutralLines(["BEGIN Material", "END Material"]) },
     raises("too small number of lines to defined a Material")],
    ["a failed block leaves the material as it was",
     lambda do |_|
       m = t300
       before = m.getNeutralLines
       ok = [[], ["BEGIN Material", "E1=1.3e11xyz", "END Material"],
             ["BEGIN Material", "UNITS=[L=mmm]", "END Material"], ["BEGIN Material", "UNITS=[Q=mm]", "END Material"],
             ["BEGIN Material", "UNITS=[L=mm", "END Material"]].map do |lines|
         m.initWithNeutralLines(lines)
         false
       rescue Exception
         m.getNeutralLines == before
       end
       ok.uniq
     end, returns([true])],
    ["a value that is not one number names its line",
     ->(_) { t300.initWithNeutralLines(["BEGIN Material", "E1=1.3e11xyz", "END Material"]) },
     raises('line 2: no number in "1.3e11xyz"')],
    ["a UNITS line whose last pair is not closed is refused",
     ->(_) { t300.initWithNeutralLines(["BEGIN Material", "UNITS=[L=mm", "END Material"]) },
     raises('unit list not closed by "]"')],
    ["every allowable given is written and read back, ilss and the other set's included",
     lambda do |_|
       m = typed(1)
       m.Id = 3
       m.insertAllowables({ "st" => 300.0, "s1t" => 1500.0, "ilss" => 40.0 })
       back = ClaMat.new
       back.initWithNeutralLines(m.getNeutralLines)
       back.getDataAllowables
     end, returns({ "ilss" => 40.0, "s1t" => 1500.0, "st" => 300.0 })],
    ["an identifier text with a line feed is refused by Id=, the material as it was",
     lambda do |_|
       m = t300
       before = m.getNeutralLines
       begin
         m.Id = "a\nb"
       ensure
         raise "material changed" unless m.getNeutralLines == before
       end
     end, raises('identifier text "a\\nb" holds a line feed: no neutral file can hold it')]
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS)
  end
end
