require "docs_claims"

# docs/ruby/ClaLam.md, statement by statement.
class DocsClaimsClaLamTest < Minitest::Test
  include DocsClaims
  extend DocsClaims::Outcomes

  SETUP = <<~RUBY
    NMM = { "L" => "mm", "M" => "t" }
    # The database and laminate of the page's first example, computed.
    def qi_db
      db = ClaDb.new
      mat = orthotropic("T300")
      mat.setUnits(NMM)
      mat.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "E3" => 9000.0, "nu12" => 0.3, "nu23" => 0.4,
                       "nu31" => 0.02, "G12" => 5000.0, "G23" => 3000.0, "G31" => 5000.0 })
      mat.fillAllowables({ "s1t" => 1500.0, "s1c" => 1200.0, "s2t" => 50.0, "s2c" => 250.0, "s12" => 70.0 })
      db.insertMaterial(mat)
      db
    end
    def qi(db = qi_db)
      lam = ClaLam.new
      lam.Id = "QI"
      lam.setUnits(NMM)
      [0.0, 45.0, -45.0, 90.0].each_with_index { |angle, i| lam.addPly(i + 1, "T300", 0.125, angle, 80.0) }
      lam.calcLaminateProperties(db)
      lam
    end
    def tension(nxx = 200.0)
      ld = ClaLoad.new
      ld.setUnits(NMM)
      ld.setMembrane([nxx, 0.0, 0.0])
      ld
    end
    # qi after a response to tension (at the bottom and top of every ply),
    # and its database.
    def loaded(ld = tension, *flags)
      db = qi_db
      lam = qi(db)
      lam.calcResponse(db, 0.0, ld, *(flags.empty? ? [true, false, true] : flags))
      [lam, db]
    end
    def calculated?(lam)
      lam.get_ABBD
      true
    rescue Exception
      false
    end
    def shell_forces(*keys)
      r = Result.new
      r.TensorOrder = 2
      r.Format = 1
      keys.each { |k| r.insert(k, [0, 200.0, 0.0, 0.0, 0.0, 0.0, 0.0]) }
      r
    end
    def fem_load
      ld = ClaLoad.new
      ld.setUnits(NMM)
      ld.setMembrane([0.0, 0.0, 0.0], "femFM", "femFM", "femFM")
      ld.setShellForces(shell_forces([10, 1], [10, 2]))
      ld
    end
    PROPERTY_GETTERS = %i[get_ABBD get_abbd_complMat get_G get_g_complMat get_alfaEh1 get_alfaEh2 get_alfaEh3
                          get_betaEh1 get_betaEh2 get_betaEh3 get_alfaGh1 get_alfaGh2 get_betaGh1 get_betaGh2
                          get_alfae0 get_alfak0 get_alfae1 get_alfak1 get_betae0 get_betak0 get_betae1 get_betak1
                          get_alfas0 get_alfas1 get_betas0 get_betas1 get_LambdaT get_LambdaH].freeze
    RESPONSE_GETTERS = %i[getNormalForces getMoments getShearForces getNormalStrains getCurvatures getShearStrains
                          getAverageInPlaneStresses getFlexuralStresses getAverageShearStresses
                          getAverageInPlaneStrains getFlexuralStrains getAverageShearStrains].freeze
    PLY_GETTERS = %i[getPliesStrains getPliesStresses getPliesMechanicalStrains].freeze
  RUBY

  ROWS = [
    ["the first example gives a 6x6 ABD matrix", "qi.get_ABBD.map(&:size)", gives("[6] * 6")],
    ["all reals are Floats: 0 is refused", "ClaLam.new.setRefT(0)", fails("\"RefT\" argument must be a Real object.")],
    # Conventions
    ["a NaN or infinite angle is refused", "qi.get_alfae0(Float::INFINITY)", fails("invalid angle")],
    ["a getter with more arguments prints its Usage : lines and fails", "qi.get_G(1.0, 2.0)",
     fails("Usage :", "   lam.get_G()", "   OR lam.get_G(Angle)")],
    ["a getter with an angle that is no Float prints its Usage : lines and fails", "qi.get_ABBD(30)",
     fails("\"Angle\" argument must be a Real object.", "   OR lam.get_ABBD(Angle)")],
    ["an Integer or a String alone names no position",
     "lam, = loaded\n[lam.getPliesStrains(1), lam.getPliesStrains(\"Sup\")]", gives("[nil, nil]")],
    ["rows come out in layer order",
     "lam, = loaded\nlam.getPliesStrains([1, \"Sup\"], [0, \"Inf\"]).map { |r| r[0, 2] }", gives('[[0, "Inf"], [1, "Sup"]]')],
    # Creation and identity
    ["a new laminate: no plies, no identifier, reference values 0.0, no allowables, SI, not calculated",
     "l = ClaLam.new\n[l.getNbrPlies, l.Id, l.getRefT, l.getRefH, l.getDataAllowables, l.getUnits[\"L\"], calculated?(l)]",
     gives('[0, nil, 0.0, 0.0, {}, "m", false]')],
    ["ClaLam.new takes no argument", "ClaLam.new(1)", raises(ArgumentError)],
    ["a clone keeps the computed properties, never the response",
     "lam, = loaded\nc = lam.clone\n[calculated?(c), c.isMechanicalLoadingDefined, c.getNbrPlies]", gives("[true, false, 4]")],
    ["Id gives the forms it is set with",
     "l = ClaLam.new\n[7, \"QI\", [7, \"QI\"], nil].map { |i| l.Id = i; l.Id }", gives('[7, "QI", [7, "QI"], nil]')],
    ["getMuxMuy gives 1.0 and 1.0 at start", "ClaLam.getMuxMuy", gives("[1.0, 1.0]")],
    ["setMuxMuy does not mark computed laminates out of date",
     "db = qi_db\nlam = qi(db)\nbefore = lam.get_G\nClaLam.setMuxMuy(0.5, 0.25)\nkept = lam.get_G == before\n" \
     "lam.calcLaminateProperties(db)\nchanged = lam.get_G != before\nClaLam.setMuxMuy(1.0, 1.0)\n[kept, changed]",
     gives("[true, true]")],
    ["setMuxMuy is a singleton method only", "ClaLam.new.setMuxMuy(1.0, 1.0)", raises(NoMethodError)],
    # Plies
    ["changing the plies marks the properties as not calculated",
     "[->(l) { l.addPly(\"T300\", 0.125, 0.0, 80.0) }, ->(l) { l.setPly(0, \"T300\", 0.125, 0.0, 80.0) }, " \
     "->(l) { l.setNbrPlies(4) }, ->(l) { l.clearPlies }].map { |f| l = qi; f.(l); calculated?(l) }",
     gives("[false] * 4")],
    ["setAllPliesIlss leaves the properties as they are", "l = qi\nl.setAllPliesIlss(55.0)\ncalculated?(l)", gives("true")],
    ["addPly of 5 and of 4 arguments",
     "l = ClaLam.new\nl.addPly(1, \"T300\", 0.125, 45.0, 80.0)\nl.addPly(\"T300\", 0.125, -45.0, 80.0)\n[l.getPlyData(0), l.getPlyData(1)]",
     gives('[[1, "T300", 0.125, 45.0, 80.0], [nil, "T300", 0.125, -45.0, 80.0]]')],
    ["addPly refuses a thickness that is not above 0", "ClaLam.new.addPly(\"T300\", 0.0, 0.0, 80.0)", fails("invalid thickness")],
    ["addPly refuses a thickness that is not finite", "ClaLam.new.addPly(\"T300\", Float::NAN, 0.0, 80.0)", fails("invalid thickness")],
    ["addPly with another count prints its usage lines", "ClaLam.new.addPly(\"T300\", 0.1, 0.0)",
     fails("Usage :", "   lam.addPly(PlyId,MatId,Thickness,Angle,ilssInf)", "   OR lam.addPly(MatId,Thickness,Angle,ilssInf)")],
    ["setPly replaces a ply", "l = qi\nl.setPly(1, \"T300\", 0.2, 90.0, 70.0)\nl.getPlyData(1)",
     gives('[nil, "T300", f32(0.2), 90.0, 70.0]')],
    ["setPly outside the stack fails", "qi.setPly(4, \"T300\", 0.2, 90.0, 70.0)", fails("invalid index")],
    ["setNbrPlies pads with empty plies and truncates",
     "l = ClaLam.new\nl.setNbrPlies(3)\npadded = l.getPlyData(2)\nl.setNbrPlies(1)\n[padded, l.getNbrPlies]",
     gives("[[nil, 0, 0.0, 0.0, 0.0], 1]")],
    ["a negative count is refused", "ClaLam.new.setNbrPlies(-1)", fails("invalid number of plies")],
    ["clearPlies removes every ply", "l = qi\nl.clearPlies\nl.getNbrPlies", gives("0")],
    ["getPlyData outside the stack fails", "qi.getPlyData(4)", fails("plyIndex = 4", "invalid ply index")],
    ["each_ply yields index and definition, and returns nil",
     "seen = []\n[qi.each_ply { |i, d| seen << [i, d[0]] }, seen]", gives("[nil, [[0, 1], [1, 2], [2, 3], [3, 4]]]")],
    ["plies appended by the block are not visited",
     "l = qi\nseen = []\nl.each_ply { |i, _| seen << i; l.addPly(\"T300\", 0.1, 0.0, 0.0) }\nseen", gives("[0, 1, 2, 3]")],
    ["a block that removes plies makes the walk fail", "l = qi\nl.each_ply { |i, _| l.clearPlies }", fails("invalid ply index")],
    ["each_ply without a block raises LocalJumpError", "qi.each_ply", raises(LocalJumpError)],
    ["each_ply without a block and without plies returns nil", "ClaLam.new.each_ply", gives("nil")],
    ["setAllPliesIlss sets every ply's allowable, not the laminate's own",
     "l = qi\nl.setAllPliesIlss(55.0)\n[l.getPlyData(0)[4], l.getPlyData(3)[4], l.getDataAllowables]", gives("[55.0, 55.0, {}]")],
    # Reference values and allowables
    ["setRefT and setRefH", "l = ClaLam.new\nl.setRefT(20.0)\nl.setRefH(0.5)\n[l.getRefT, l.getRefH]", gives("[20.0, 0.5]")],
    ["setLaminateIlss does not change getDataAllowables", "l = ClaLam.new\nl.setLaminateIlss(9.0)\nl.getDataAllowables", gives("{}")],
    ["insertAllowables ignores other names",
     "l = ClaLam.new\nl.insertAllowables({ \"s1t\" => 1500.0, \"s12\" => 70.0, \"bogus\" => 1.0 })\nl.getDataAllowables",
     gives('{ "s12" => 70.0, "s1t" => 1500.0 }')],
    ["fillAllowables keeps only those given; the units stay",
     "l = qi\nl.insertAllowables({ \"s1t\" => 1500.0 })\nl.fillAllowables({ \"s12\" => 70.0 })\n[l.getDataAllowables, l.getUnits[\"L\"]]",
     gives('[{ "s12" => 70.0 }, "mm"]')],
    ["clearAllowables removes every allowable; the units stay",
     "l = qi\nl.insertAllowables({ \"s1t\" => 1500.0 })\nl.clearAllowables\n[l.getDataAllowables, l.getUnits[\"L\"]]",
     gives('[{}, "mm"]')],
    # Units and neutral lines
    ["getUnits gives the default system", "ClaLam.new.getUnits",
     gives('{"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"}')],
    ["setUnits relabels and marks the properties as not calculated; an unknown name gives NONE",
     "l = qi\nl.setUnits({ \"L\" => \"mmm\" })\n[l.getUnits[\"L\"], l.getPlyData(0)[2], calculated?(l)]", gives('["NONE", 0.125, false]')],
    ["changeUnits converts thicknesses, allowables and reference values",
     "l = qi\nl.setRefT(20.0)\nl.insertAllowables({ \"s1t\" => 1500.0 })\nl.changeUnits({ \"T\" => \"K\" })\n" \
     "[l.getUnits[\"L\"], l.getPlyData(0)[2], l.getPlyData(0)[4], l.getRefT, l.getDataAllowables[\"s1t\"], calculated?(l)]",
     holds('v[0] == "m" && (v[1] / 1.25e-4 - 1).abs < 1e-6 && (v[2] / 8.0e7 - 1).abs < 1e-6 && ' \
           '(v[3] - 293.15).abs < 1e-3 && (v[4] / 1.5e9 - 1).abs < 1e-6 && v[5] == false')],
    ["changeUnits discards the stored response",
     "lam, = loaded\nlam.changeUnits({ \"L\" => \"mm\" })\nlam.isMechanicalLoadingDefined", gives("false")],
    ["changeUnits to an unknown name converts as into the default unit and keeps the reference temperature",
     "l = qi\nl.setRefT(20.0)\nl.changeUnits({ \"L\" => \"mmm\", \"T\" => \"KK\" })\n[l.getUnits.values_at(\"L\", \"T\"), l.getPlyData(0)[2], l.getRefT]",
     holds('v[0] == ["NONE", "NONE"] && (v[1] / 1.25e-4 - 1).abs < 1e-6 && v[2] == 20.0')],
    ["getNeutralLines gives the block of the laminate",
     "l = ClaLam.new\nl.Id = 7\nl.addPly(1, \"T300\", 0.125, 0.0, 80.0)\nl.getNeutralLines.values_at(0, 1, 3, -1)",
     gives('["BEGIN Laminate", "   ID=[7]", "   ply=[1];[\"T300\"];1.250000e-001;0.000000e+000;8.000000e+001", "END Laminate"]')],
    ["initWithNeutralLines fills the laminate from a block, no property calculated",
     "l = ClaLam.new\nl.initWithNeutralLines(qi.getNeutralLines)\n[l.Id, l.getNbrPlies, l.getPlyData(1)[3], calculated?(l)]",
     gives('["QI", 4, 45.0, false]')],
    ["a block too small fails", "qi.initWithNeutralLines([\"BEGIN Laminate\"])",
     fails("too small number of lines to defined a Laminate")],
    ["a failed block leaves the laminate cleared",
     "l = qi\nbegin\n  l.initWithNeutralLines([\"a\"])\nrescue Exception\nend\n[l.Id, l.getNbrPlies]", gives("[nil, 0]")],
    # Properties
    ["the getters fail before calcLaminateProperties", "ClaLam.new.get_ABBD", fails("laminate properties are not calculated yet.")],
    ["get_thickness and get_surfacicMass give the stored values",
     "l = qi\nl.clearPlies\n[l.get_thickness, l.get_surfacicMass]", gives("[0.5, 0.0]")],
    ["calcLaminateProperties returns nil", "db = qi_db\nl = qi(db)\nl.calcLaminateProperties(db)", gives("nil")],
    ["calcLaminateProperties refuses anything but a ClaDb", "qi.calcLaminateProperties(nil)",
     fails("\"DB\" argument must be a CLA::DataBase object.", "   lam.calcLaminateProperties(DB)")],
    ["a ply whose material the database lacks fails", "l = ClaLam.new\nl.addPly(1, \"X\", 0.1, 0.0, 0.0)\nl.calcLaminateProperties(qi_db)",
     fails("Material not found in DataBase")],
    ["a material whose moduli give an undefined stiffness fails",
     "db = qi_db\nm = orthotropic(\"weak\")\nm.fillModuli(MODULI.merge(\"E2\" => 0.0))\ndb.insertMaterial(m)\n" \
     "l = ClaLam.new\nl.addPly(1, \"weak\", 0.1, 0.0, 0.0)\nl.calcLaminateProperties(db)",
     fails("moduli of material weak give an undefined stiffness")],
    ["after a failed calculation the properties count as not calculated",
     "l = qi\nl.addPly(5, \"X\", 0.1, 0.0, 0.0)\nbegin\n  l.calcLaminateProperties(qi_db)\nrescue Exception\nend\ncalculated?(l)",
     gives("false")],
    ["the property getters give their sizes, without angle and at an angle",
     "l = qi\nPROPERTY_GETTERS.map { |g| a = l.send(g); [a.size, a.first.is_a?(Array) ? a.first.size : 0, l.send(g, 30.0).size] }",
     gives("[[6, 6, 6], [6, 6, 6], [2, 2, 2], [2, 2, 2]] + [[3, 0, 3]] * 6 + [[2, 0, 2]] * 4 + [[3, 0, 3]] * 8 + [[2, 0, 2]] * 4 + [[2, 2, 2]] * 2")],
    ["get_engineering gives the 17 engineering constants",
     "qi.get_engineering.keys.sort",
     gives('%w[E_f_xx E_f_yy E_k0_xx E_k0_yy E_xx E_yy G_f_xy G_k0_xy G_xy G_xz G_yz nu_f_xy nu_f_yx nu_k0_xy nu_k0_yx nu_xy nu_yx]')],
    ["get_R33T, get_R33H and get_RhoCpH give Floats", "l = qi\n[l.get_R33T, l.get_R33H, l.get_RhoCpH].map(&:class)",
     gives("[Float] * 3")],
    # Response to a load
    ["calcResponse returns nil", "db = qi_db\nqi(db).calcResponse(db, 0.0, tension)", gives("nil")],
    ["calcResponse refuses femFM components", "db = qi_db\nqi(db).calcResponse(db, 0.0, fem_load)",
     fails("all component types of Load must be set.")],
    ["calcResponse computes the properties first when they are not",
     "db = qi_db\nl = qi(db)\nl.setUnits(NMM)\nl.calcResponse(db, 0.0, tension)\ncalculated?(l)", gives("true")],
    ["the flags are false when not given: no ply result",
     "lam, = loaded(tension, true)\n[lam.getPliesStrains.size, lam.getPliesStrains.map { |r| r[1] }.uniq]", gives('[4, ["Inf"]]')],
    ["an angle that is no Float prints the usage lines",
     "db = qi_db\nqi(db).calcResponse(db, 0, tension)",
     fails("\"Angle\" argument must be a Real object.", "   OR lam.calcResponse(DB,Angle,LD)")],
    ["a failed call leaves the previous response",
     "lam, db = loaded\nld = ClaLoad.new\nld.setMembrane([1.0, 0.0, 0.0], \"XYZ\")\nbegin\n  lam.calcResponse(db, 0.0, ld)\nrescue Exception\nend\n" \
     "lam.getNormalForces",
     gives("[200.0, 0.0, 0.0]")],
    ["the loading flags", "lam, = loaded\n[lam.isMechanicalLoadingDefined, lam.isThermalLoadingDefined, lam.isMoistureLoadingDefined]",
     gives("[true, false, false]")],
    ["a new laminate holds no response", "ClaLam.new.isMechanicalLoadingDefined", gives("false")],
    ["getT0 fails without a thermal loading", "lam, = loaded\nlam.getT0", fails("laminate thermal loading undefined.")],
    ["getGradT fails without a thermal loading", "lam, = loaded\nlam.getGradT", fails("laminate thermal loading undefined.")],
    ["getDeltaT fails without a thermal loading", "lam, = loaded\nlam.getDeltaT", fails("laminate thermal loading undefined.")],
    ["getH0 fails without a moisture loading", "lam, = loaded\nlam.getH0", fails("laminate moisture loading undefined.")],
    ["getGradH fails without a moisture loading", "lam, = loaded\nlam.getGradH", fails("laminate moisture loading undefined.")],
    ["getDeltaH fails without a moisture loading", "lam, = loaded\nlam.getDeltaH", fails("laminate moisture loading undefined.")],
    ["T0, GradT and DeltaT of a thermal loading, H0, GradH and DeltaH of a moisture one",
     "ld = tension\nld.setT(\"noFem\", 20.0, 40.0)\nld.setH(\"noFem\", 0.5, 1.5)\ndb = qi_db\nl = qi(db)\nl.setRefT(10.0)\nl.setRefH(0.25)\n" \
     "l.calcResponse(db, 0.0, ld)\n[l.getT0, l.getGradT, l.getDeltaT, l.getH0, l.getGradH, l.getDeltaH]",
     gives("[30.0, 40.0, 20.0, 1.0, 2.0, 0.75]")],
    # Laminate results
    ["the laminate results fail before calcResponse",
     "RESPONSE_GETTERS.map { |g| begin; ClaLam.new.send(g); :returned; rescue Exception; :failed; end }", gives("[:failed] * 12")],
    ["the laminate results give 3 or 2 values", "lam, = loaded\nRESPONSE_GETTERS.map { |g| [lam.send(g).size, lam.send(g, 30.0).size] }",
     gives("[[3, 3]] * 2 + [[2, 2]] + [[3, 3]] * 2 + [[2, 2]] + [[3, 3]] * 2 + [[2, 2]] + [[3, 3]] * 2 + [[2, 2]]")],
    ["getNormalForces before calcResponse fails", "ClaLam.new.getNormalForces", fails("laminate mechanical loading undefined.")],
    ["getAverageInPlaneStresses names itself getAverageStresses in its usage lines", "lam, = loaded\nlam.getAverageInPlaneStresses(1.0, 2.0)",
     fails("   lam.getAverageStresses()")],
    ["getAverageShearStresses names itself getAverageStresses in its usage lines", "lam, = loaded\nlam.getAverageShearStresses(1.0, 2.0)",
     fails("   OR lam.getAverageStresses(Angle)")],
    ["getAverageInPlaneStrains names itself getAverageStrains in its usage lines", "lam, = loaded\nlam.getAverageInPlaneStrains(1.0, 2.0)",
     fails("   lam.getAverageStrains()")],
    ["getAverageShearStrains names itself getAverageStrains in its usage lines", "lam, = loaded\nlam.getAverageShearStrains(1.0, 2.0)",
     fails("   OR lam.getAverageStrains(Angle)")],
    ["getAverageInPlaneStrains gives the values of getNormalStrains",
     "lam, = loaded\nlam.getAverageInPlaneStrains(30.0) == lam.getNormalStrains(30.0)", gives("true")],
    # Ply results
    ["the ply results fail before calcResponse", "ClaLam.new.getPliesStresses", fails("laminate mechanical loading undefined.")],
    ["getPliesStrains gives rows [PlyIndex, Position, six values]",
     "lam, = loaded\nlam.getPliesStrains.map { |r| [r[0], r[1], r.size] }.first(2)", gives('[[0, "Inf", 8], [0, "Sup", 8]]')],
    ["a position that calcResponse did not compute is left out", "lam, = loaded\nlam.getPliesStresses([0, \"Mid\"])", gives("nil")],
    ["without positions, nil", "lam, = loaded(tension, false)\nPLY_GETTERS.map { |g| lam.send(g) }", gives("[nil] * 3")],
    ["the WrtLamAxes methods need their angle", "lam, = loaded\nlam.getPliesStrainsWrtLamAxes",
     fails("first argument must be a restitution angle")],
    ["the WrtLamAxes methods give every computed position",
     "lam, = loaded\n%i[getPliesStrainsWrtLamAxes getPliesStressesWrtLamAxes getPliesMechanicalStrainsWrtLamAxes].map { |g| lam.send(g, 0.0).size }",
     gives("[8, 8, 8]")],
    ["getPliesT gives the ply temperatures",
     "ld = tension\nld.setT(\"noFem\", 20.0, 40.0)\nlam, = loaded(ld)\nlam.getPliesT.first", gives('[0, "Inf", 20.0]')],
    ["getPliesT fails without a thermal loading", "lam, = loaded\nlam.getPliesT", fails("laminate thermal loading undefined.")],
    ["getPliesDeltaT fails without a thermal loading", "lam, = loaded\nlam.getPliesDeltaT", fails("laminate thermal loading undefined.")],
    ["getPliesH fails without a moisture loading", "lam, = loaded\nlam.getPliesH", fails("laminate moisture loading undefined.")],
    ["getPliesDeltaH fails without a moisture loading", "lam, = loaded\nlam.getPliesDeltaH", fails("laminate moisture loading undefined.")],
    # Ply failure criteria
    ["an unknown criterion is skipped with a warning",
     "lam, db = loaded\nlam.getFailureIndices(db, %w[bogus TsaiWu])[0]", gives('["TsaiWu"]', prints: "Warning: skipping unknown criterion \"bogus\"")],
    ["a criterion that does not define the value is skipped silently",
     "lam, db = loaded\nlam.getDerived(db, %w[TsaiWu VonMises2D])[0]", gives('["VonMises2D"]')],
    ["a name given twice is evaluated twice", "lam, db = loaded\nlam.getFailureIndices(db, %w[TsaiWu TsaiWu])[0]", gives('["TsaiWu", "TsaiWu"]')],
    ["every criterion name of the table defines FI and RF",
     "lam, db = loaded\nall = %w[Tresca2D VonMises2D VonMises3D MaxStrain MaxStrain3D MaxStress MaxStress3D TsaiHill TsaiHill_b TsaiHill_c " \
     "TsaiHill3D TsaiHill3D_b TsaiWu TsaiWu3D Hoffman Puck Puck_b Puck_c Hashin Hashin_b Hashin_c Hashin3D Hashin3D_b Hashin3D_c " \
     "Honey3D HoneyShear HoneyShear_b Ilss CombStrain2D YamadaSun YamadaSun_b]\n" \
     "[lam.getFailureIndices(db, all)[0] == all, lam.getReserveFactors(db, all, 1.0)[0] == all, lam.getDerived(db, all)[0]]",
     gives('[true, true, %w[Tresca2D VonMises2D VonMises3D HoneyShear_b Ilss]]')],
    ["Ilss without DB uses the laminate's own allowable",
     "ld = ClaLoad.new\nld.setUnits(NMM)\nld.setOutOfPlane([10.0, 0.0])\nlam, = loaded(ld)\nbefore = lam.getFailureIndices([\"Ilss\"])[1][2][2]\n" \
     "lam.setAllPliesIlss(80.0)\nafter_plies = lam.getFailureIndices([\"Ilss\"])[1][2][2]\nlam.setLaminateIlss(80.0)\n" \
     "[before, after_plies, lam.getFailureIndices([\"Ilss\"])[1][2][2] < 1.0]",
     gives("[Float::INFINITY, Float::INFINITY, true]")],
    ["Ilss is computed at ply bottoms; the other positions hold placeholders",
     "ld = ClaLoad.new\nld.setUnits(NMM)\nld.setOutOfPlane([10.0, 0.0])\nlam, db = loaded(ld)\n" \
     "[lam.getFailureIndices(db, [\"Ilss\"])[1][1][2], lam.getReserveFactors(db, [\"Ilss\"], 1.0)[1][1][2], lam.getMaxReserveFactors(db, [\"Ilss\"], 1.0)[0][2]]",
     gives('[f32(1e-20), f32(1e20), "Inf"]')],
    ["Ilss extremes with no Inf position left fail",
     "ld = ClaLoad.new\nld.setUnits(NMM)\nld.setOutOfPlane([10.0, 0.0])\nlam, db = loaded(ld, false, true, true)\nlam.getMaxReserveFactors(db, [\"Ilss\"], 1.0)",
     fails("invalid number of critical plies")],
    ["the per-position methods give [Names, Rows]",
     "lam, db = loaded\nnames, rows = lam.getFailureIndices(db, %w[MaxStress TsaiWu])\n[names, rows.size, rows.first.size]", gives('[%w[MaxStress TsaiWu], 8, 4]')],
    ["the per-position methods give nil rows when no position is left",
     "lam, db = loaded\nlam.getFailureIndices(db, [\"TsaiWu\"], 1)", gives('[["TsaiWu"], nil]')],
    ["the extreme-value methods give nil when no name was evaluated",
     "lam, db = loaded\nlam.getMaxFailureIndices(db, [\"bogus\"])", gives("nil")],
    ["the extreme-value methods fail when names are evaluated but no position is left",
     "lam, db = loaded\nlam.getMinReserveFactors(db, [\"TsaiWu\"], 1.0, 1)", fails("invalid number of critical plies")],
    ["getMaxFailureIndices gives [Name, PlyIndex, Position, value] rows",
     "lam, db = loaded\nlam.getMaxFailureIndices(db, \"TsaiWu\").map { |r| r.map(&:class) }", gives("[[String, Integer, String, Float]]")],
    ["the criteria fail before calcResponse", "ClaLam.new.getFailureIndices([\"TsaiWu\"])", fails("laminate mechanical loading undefined.")],
    ["FoS must be a Float", "lam, db = loaded\nlam.getReserveFactors(db, [\"TsaiWu\"], 1)", fails("\"FoS\" argument must be a Real object.")],
    # Finite-element calculations
    ["calcFiniteElementResponse gives a Hash of new Results named as asked",
     "db = qi_db\nout = qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [\"Shell Forces\", \"bogus\"], [\"Stress Tensor\"], 1.5, " \
     "[[\"TsaiWu RF\", \"TsaiWu\", \"RF\"]])\nout.map { |k, r| [k, r.class, r.Name] }",
     gives('[["Shell Forces", Result, "Shell Forces"], ["Stress Tensor", Result, "Stress Tensor"], ["TsaiWu RF", Result, "TsaiWu RF"]]')],
    ["ply entries are keyed (element, node, ply identifier, 101 / 103)",
     "db = qi_db\nqi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], \"Stress Tensor\")[\"Stress Tensor\"]." \
     "getData(\"int\", \"int\", \"int\", \"int\").first(2).map { |r| r[0, 4] }",
     gives("[[10, 1, 1, 101], [10, 1, 1, 103]]")],
    ["the receiver holds the last element's response afterwards",
     "db = qi_db\nl = qi(db)\nld = fem_load\nf = shell_forces([10, 1])\nf.insert([10, 2], [0, 300.0, 0.0, 0.0, 0.0, 0.0, 0.0])\nld.setShellForces(f)\n" \
     "l.calcFiniteElementResponse(db, 0.0, ld, [true, false, true])\nl.getNormalForces",
     gives("[300.0, 0.0, 0.0]")],
    ["the plies need integer identifiers for ply outputs",
     "db = qi_db\nl = ClaLam.new\nl.setUnits(NMM)\nl.addPly(\"T300\", 0.125, 0.0, 80.0)\nl.calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [\"Stress Tensor\"])",
     fails("has no integer identifier", "error type :  unspecified (undetected)")],
    ["a request whose criterion does not define its kind fails",
     "db = qi_db\nqi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [], 1.0, [[\"y\", \"TsaiWu\", \"FI\"], [\"x\", \"TsaiWu\", \"EQ\"]])",
     fails("\"FiRfResReq\" argument: request 1 asks for a value that its criterion does not define.")],
    ["an unknown criterion is warned about and fails",
     "db = qi_db\nqi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [], 1.0, [[\"x\", \"bogus\", \"FI\"]])",
     fails("Warning: skipping unknown criterion \"bogus\"", "request 0 asks for a value")],
    ["Kind is FI, RF or EQ exactly",
     "db = qi_db\nqi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [], 1.0, [[\"x\", \"TsaiWu\", \"fi\"]])",
     fails("request 0 asks for a value")],
    ["a femFM component must find a value at every element and node",
     "db = qi_db\nld = fem_load\nm = shell_forces([10, 1])\nld.setFlexural([0.0, 0.0, 0.0], \"femFM\", \"femFM\", \"femFM\")\nld.setShellMoments(m)\n" \
     "qi(db).calcFiniteElementResponse(db, 0.0, ld, [true, false, true])",
     fails("no shell moments entry")],
    ["complex shell results are refused",
     "db = qi_db\nld = fem_load\nc = Result.new\nc.TensorOrder = 2\nc.Format = 2\nc.insert([10, 1], [0] + [1.0] * 12)\nld.setShellForces(c)\n" \
     "qi(db).calcFiniteElementResponse(db, 0.0, ld, [true, false, true])",
     fails("shell forces result must hold real values")],
    ["BPlies needs three components", "db = qi_db\nqi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false])",
     fails("\"bPlies\" vector must have three components")],
    ["{} when nothing is asked for", "db = qi_db\nqi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true])", gives("{}")],
    ["{} when the load has no shell result",
     "db = qi_db\nqi(db).calcFiniteElementResponse(db, 0.0, tension, [true, false, true], [\"Shell Forces\"])", gives("{}")],
    ["calcFiniteElementCriteria gives the criterion outputs and leaves no response",
     "db = qi_db\nl = qi(db)\ns = l.calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [\"Stress Tensor\"])[\"Stress Tensor\"]\n" \
     "out = l.calcFiniteElementCriteria(db, s, 1.0, [[\"fi\", \"TsaiWu\", \"FI\", false, true]])\n[out.keys, out[\"fi\"].Size, l.isMechanicalLoadingDefined]",
     gives('[["fi"], 16, false]')],
    ["the entries of plies the laminate does not have are passed over",
     "db = qi_db\ns = Result.new\ns.TensorOrder = 2\ns.Format = 1\ns.insert([10, 1, 7, 101], [0] + [1.0] * 6)\n" \
     "qi(db).calcFiniteElementCriteria(db, s, 1.0, [[\"fi\", \"TsaiWu\", \"FI\"]])[\"fi\"].Size",
     gives("0")],
    ["a result of another order fails",
     "db = qi_db\nv = Result.new\nv.TensorOrder = 1\nv.Format = 1\nv.insert([10, 1, 1, 101], [0, 1.0, 2.0, 3.0])\n" \
     "qi(db).calcFiniteElementCriteria(db, v, 1.0, [[\"fi\", \"TsaiWu\", \"FI\"]])",
     fails("Order of inRes tensor must be 2")],
    ["an entry must hold six values",
     "db = qi_db\ns = Result.new\ns.TensorOrder = 2\ns.Format = 1\ns.insert([10, 1, 1, 101], [0, 1.0, 2.0])\n" \
     "qi(db).calcFiniteElementCriteria(db, s, 1.0, [[\"fi\", \"TsaiWu\", \"FI\"]])",
     fails("holds 2 values, 6 needed")],
    ["a complex result fails",
     "db = qi_db\ns = Result.new\ns.TensorOrder = 2\ns.Format = 2\ns.insert([10, 1, 1, 101], [0] + [1.0] * 12)\n" \
     "qi(db).calcFiniteElementCriteria(db, s, 1.0, [[\"fi\", \"TsaiWu\", \"FI\"]])",
     fails("inRes must hold real values")],
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS, SETUP)
  end
end
