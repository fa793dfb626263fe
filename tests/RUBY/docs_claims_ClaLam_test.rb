require "docs_claims"
require "matrix"

# docs/ruby/ClaLam.md, statement by statement.
class DocsClaimsClaLamTest < Minitest::Test
  include DocsClaims
  extend ClaFixtures

  NMM = { "L" => "mm", "M" => "t" }

  # The database and laminate of the page's first example, computed.
  def self.qi_db
    db = ClaDb.new
    mat = orthotropic("T300")
    mat.setUnits(NMM)
    mat.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "E3" => 9000.0, "nu12" => 0.3, "nu23" => 0.4,
                     "nu31" => 0.02, "G12" => 5000.0, "G23" => 3000.0, "G31" => 5000.0 })
    mat.fillAllowables({ "s1t" => 1500.0, "s1c" => 1200.0, "s2t" => 50.0, "s2c" => 250.0, "s12" => 70.0 })
    db.insertMaterial(mat)
    db
  end

  def self.qi(db = qi_db)
    lam = ClaLam.new
    lam.Id = "QI"
    lam.setUnits(NMM)
    [0.0, 45.0, -45.0, 90.0].each_with_index { |angle, i| lam.addPly(i + 1, "T300", 0.125, angle, 80.0) }
    lam.calcLaminateProperties(db)
    lam
  end

  def self.tension(nxx = 200.0)
    ld = ClaLoad.new
    ld.setUnits(NMM)
    ld.setMembrane([nxx, 0.0, 0.0])
    ld
  end

  # qi after a response to tension (at the bottom and top of every ply),
  # and its database.
  def self.loaded(ld = tension, *flags)
    db = qi_db
    lam = qi(db)
    lam.calcResponse(db, 0.0, ld, *(flags.empty? ? [true, false, true] : flags))
    [lam, db]
  end

  # A laminate of one ply whose material has no G23 or G31.
  def self.without_shear_moduli
    db = qi_db
    m = orthotropic("noShear")
    m.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "nu12" => 0.3, "G12" => 5000.0 })
    db.insertMaterial(m)
    l = ClaLam.new
    l.addPly(1, "noShear", 0.1, 0.0, 0.0)
    l.calcLaminateProperties(db)
    l
  end

  def self.shell_forces(*keys)
    r = Result.new
    r.TensorOrder = 2
    r.Format = 1
    keys.each { |k| r.insert(k, [0, 200.0, 0.0, 0.0, 0.0, 0.0, 0.0]) }
    r
  end

  def self.fem_load
    ld = ClaLoad.new
    ld.setUnits(NMM)
    ld.setMembrane([0.0, 0.0, 0.0], "femFM", "femFM", "femFM")
    ld.setShellForces(shell_forces([10, 1], [10, 2]))
    ld
  end

  # calcFiniteElementCriteria of qi, asked for the TsaiWu index "fi", on a
  # result of the tensor order and format given holding one entry.
  def self.tsai_wu_of(order, format, key, values)
    db = qi_db
    r = Result.new
    r.TensorOrder = order
    r.Format = format
    r.insert(key, values)
    qi(db).calcFiniteElementCriteria(db, r, 1.0, [["fi", "TsaiWu", "FI"]])
  end

  # The rows of the getters that fail on a laminate whose response holds no
  # thermal, or no moisture, loading.
  def self.without_loading(thermal, moisture)
    [[thermal, "thermal"], [moisture, "moisture"]].flat_map do |getters, kind|
      getters.map do |getter|
        ["#{getter} fails without a #{kind} loading", ->(_) { lam, = loaded; lam.send(getter) },
         raises("laminate #{kind} loading undefined.")]
      end
    end
  end

  # The in-plane stiffness Q of the page's material T300 in ply axes, from
  # its moduli.
  def self.q_t300
    e1 = 130000.0
    e2 = 9000.0
    nu12 = 0.3
    k = 1 - nu12 * (nu12 * e2 / e1)
    Matrix[[e1 / k, nu12 * e2 / k, 0.0], [nu12 * e2 / k, e2 / k, 0.0], [0.0, 0.0, 5000.0]]
  end

  # T(phi), the turn of in-plane stresses by phi degrees.
  def self.turn(phi)
    c = Math.cos(phi * Math::PI / 180)
    s = Math.sin(phi * Math::PI / 180)
    Matrix[[c * c, s * s, 2 * c * s], [s * s, c * c, -2 * c * s], [-c * s, c * s, c * c - s * s]]
  end

  # A, B and D of plies of T300 of thickness t at the angles given, bottom
  # first, summed as the page says.
  def self.abd_by_hand(angles, t)
    z = -t * angles.size / 2
    blocks = [Matrix.zero(3)] * 3
    angles.each do |theta|
      q = turn(-theta) * q_t300 * turn(-theta).transpose
      top = z + t
      blocks = blocks.zip([top - z, (top**2 - z**2) / 2, (top**3 - z**3) / 3]).map { |x, m| x + q * m }
      z = top
    end
    blocks
  end

  def self.abd_matrix(a, b, d)
    Matrix.vstack(Matrix.hstack(a, b), Matrix.hstack(b, d))
  end

  # A laminate of plies of T300, 0.125 thick, at the angles given.
  def self.stack(*angles)
    db = qi_db
    lam = ClaLam.new
    lam.setUnits(NMM)
    angles.each_with_index { |angle, i| lam.addPly(i + 1, "T300", 0.125, angle, 80.0) }
    lam.calcLaminateProperties(db)
    lam
  end

  # Two matrices (Arrays of rows) agree to the library's single precision,
  # relative to their largest term.
  def self.same_matrix?(x, y)
    scale = y.to_a.flatten.map(&:abs).max
    x.to_a.flatten.zip(y.to_a.flatten).all? { |u, v| (u - v).abs <= 2e-5 * scale }
  end

  def self.close?(x, y)
    (x - y).abs <= 2e-5 * [x.abs, y.abs].max
  end

  # A laminate of one ply of a material without allowables, after a response
  # to tension.
  def self.without_allowables
    db = ClaDb.new
    mat = orthotropic("bare")
    mat.setUnits(NMM)
    mat.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "nu12" => 0.3, "G12" => 5000.0, "G23" => 3000.0,
                     "G31" => 5000.0 })
    db.insertMaterial(mat)
    lam = ClaLam.new
    lam.setUnits(NMM)
    lam.addPly(1, "bare", 0.125, 0.0, 80.0)
    lam.calcResponse(db, 0.0, tension, true, false, true)
    [lam, db]
  end

  PROPERTY_GETTERS = %i[get_ABBD get_abbd_complMat get_G get_g_complMat get_alfaEh1 get_alfaEh2 get_alfaEh3
                        get_betaEh1 get_betaEh2 get_betaEh3 get_alfaGh1 get_alfaGh2 get_betaGh1 get_betaGh2
                        get_alfae0 get_alfak0 get_alfae1 get_alfak1 get_betae0 get_betak0 get_betae1 get_betak1
                        get_alfas0 get_alfas1 get_betas0 get_betas1 get_LambdaT get_LambdaH].freeze
  RESPONSE_GETTERS = %i[getNormalForces getMoments getShearForces getNormalStrains getCurvatures getShearStrains
                        getAverageInPlaneStresses getFlexuralStresses getAverageShearStresses
                        getAverageInPlaneStrains getFlexuralStrains getAverageShearStrains].freeze
  PLY_GETTERS = %i[getPliesStrains getPliesStresses getPliesMechanicalStrains].freeze

  ROWS = [
    ["the first example gives a 6x6 ABD matrix", ->(_) { qi.get_ABBD.map(&:size) }, returns([6] * 6)],
    ["all reals are Floats: 0 is refused",
     ->(_) { ClaLam.new.setRefT(0) }, raises('"RefT" argument must be a Real object.')],
    # Conventions
    ["a NaN or infinite angle is refused", ->(_) { qi.get_alfae0(Float::INFINITY) }, raises("invalid angle")],
    ["a getter with more arguments prints its Usage : lines and fails",
     ->(_) { qi.get_G(1.0, 2.0) }, raises("Usage :", "   lam.get_G()", "   OR lam.get_G(Angle)")],
    ["a getter with an angle that is no Float prints its Usage : lines and fails",
     ->(_) { qi.get_ABBD(30) }, raises('"Angle" argument must be a Real object.', "   OR lam.get_ABBD(Angle)")],
    ["an Integer or a String alone names no position",
     ->(_) { lam, = loaded; [lam.getPliesStrains(1), lam.getPliesStrains("Sup")] }, returns([nil, nil])],
    ["rows come out in layer order",
     ->(_) { lam, = loaded; lam.getPliesStrains([1, "Sup"], [0, "Inf"]).map { |r| r[0, 2] } },
     returns([[0, "Inf"], [1, "Sup"]])],
    # Creation and identity
    ["a new laminate: no plies, no identifier, reference values 0.0, no allowables, SI, not calculated",
     lambda do |_|
       l = ClaLam.new
       [l.getNbrPlies, l.Id, l.getRefT, l.getRefH, l.getDataAllowables, l.getUnits["L"], calculated?(l)]
     end, returns([0, nil, 0.0, 0.0, {}, "m", false])],
    ["ClaLam.new takes no argument", ->(_) { ClaLam.new(1) }, raises(ArgumentError)],
    ["a clone keeps the computed properties, never the response",
     ->(_) { lam, = loaded; c = lam.clone; [calculated?(c), c.isMechanicalLoadingDefined, c.getNbrPlies] },
     returns([true, false, 4])],
    ["Id gives the forms it is set with",
     ->(_) { l = ClaLam.new; [7, "QI", [7, "QI"], nil].map { |i| l.Id = i; l.Id } },
     returns([7, "QI", [7, "QI"], nil])],
    ["getMuxMuy gives 1.0 and 1.0 at start", ->(_) { ClaLam.getMuxMuy }, returns([1.0, 1.0])],
    ["setMuxMuy does not mark computed laminates out of date",
     lambda do |_|
       db = qi_db
       lam = qi(db)
       before = lam.get_G
       ClaLam.setMuxMuy(0.5, 0.25)
       kept = lam.get_G == before
       lam.calcLaminateProperties(db)
       changed = lam.get_G != before
       ClaLam.setMuxMuy(1.0, 1.0)
       [kept, changed]
     end, returns([true, true])],
    ["setMuxMuy is a singleton method only", ->(_) { ClaLam.new.setMuxMuy(1.0, 1.0) }, raises(NoMethodError)],
    # Plies
    ["changing the plies marks the properties as not calculated",
     lambda do |_|
       [->(l) { l.addPly("T300", 0.125, 0.0, 80.0) }, ->(l) { l.setPly(0, "T300", 0.125, 0.0, 80.0) },
        ->(l) { l.setNbrPlies(4) }, ->(l) { l.clearPlies }].map { |f| l = qi; f.(l); calculated?(l) }
     end,
     returns([false] * 4)],
    ["a ply change keeps the response of the former stack, isMechanicalLoadingDefined true",
     lambda do |_|
       changes = [->(l) { l.addPly(9, "T300", 0.5, 30.0, 80.0) }, ->(l) { l.setPly(0, 1, "T300", 0.5, 30.0, 80.0) },
                  ->(l) { l.setNbrPlies(2) }, ->(l) { l.clearPlies }]
       changes.map do |change|
         lam, = loaded
         response = ->(l) { [l.getNormalForces, l.getNormalStrains, l.getCurvatures, l.isThermalLoadingDefined] }
         before = response.(lam)
         change.(lam)
         [lam.isMechanicalLoadingDefined, response.(lam) == before]
       end
     end, returns([[true, true]] * 4)],
    ["the plies that stay keep their results and the criteria judge them; an added or replaced ply has none",
     lambda do |_|
       positions = ->(l) { l.getPliesStresses.map { |r| r[0, 2] } }
       lam, db = loaded
       all = positions.(lam)
       worst = lam.getMaxFailureIndices(db, "TsaiWu")
       stresses = lam.getPliesStresses
       lam.addPly(9, "T300", 0.5, 30.0, 80.0)
       added = [positions.(lam) == all, lam.getPliesStresses == stresses, lam.getMaxFailureIndices(db, "TsaiWu") == worst]
       lam.setPly(1, 2, "T300", 0.5, 30.0, 80.0)
       replaced = positions.(lam) == all.reject { |index, _| index == 1 }
       lam.setNbrPlies(1)
       [added, replaced, positions.(lam)]
     end, returns([[true, true, true], true, [[0, "Inf"], [0, "Sup"]]])],
    ["after clearPlies the ply methods give nil and the extreme-value methods fail",
     ->(_) { lam, db = loaded; lam.clearPlies; lam.getPliesStresses.nil? && lam.getMaxFailureIndices(db, "TsaiWu") },
     raises("invalid number of critical plies")],
    ["calcResponse again gives the response of the new stack",
     lambda do |_|
       lam, db = loaded
       before = lam.getNormalStrains
       lam.addPly(9, "T300", 0.5, 30.0, 80.0)
       lam.calcResponse(db, 0.0, tension, true, false, false)
       [lam.getNormalStrains == before, lam.getPliesStresses.map(&:first)]
     end, returns([false, [0, 1, 2, 3, 4]])],
    ["setAllPliesIlss leaves the properties as they are",
     ->(_) { l = qi; l.setAllPliesIlss(55.0); calculated?(l) }, returns(true)],
    ["addPly of 5 and of 4 arguments",
     lambda do |_|
       l = ClaLam.new
       l.addPly(1, "T300", 0.125, 45.0, 80.0)
       l.addPly("T300", 0.125, -45.0, 80.0)
       [l.getPlyData(0), l.getPlyData(1)]
     end, returns([[1, "T300", 0.125, 45.0, 80.0], [nil, "T300", 0.125, -45.0, 80.0]])],
    ["addPly refuses a thickness that is not above 0",
     ->(_) { ClaLam.new.addPly("T300", 0.0, 0.0, 80.0) }, raises("invalid thickness")],
    ["addPly refuses a thickness that is not finite",
     ->(_) { ClaLam.new.addPly("T300", Float::NAN, 0.0, 80.0) }, raises("invalid thickness")],
    ["addPly with another count prints its usage lines",
     ->(_) { ClaLam.new.addPly("T300", 0.1, 0.0) },
     raises("Usage :", "   lam.addPly(PlyId,MatId,Thickness,Angle,ilssInf)", "   OR lam.addPly(MatId,Thickness,Angle,ilssInf)")],
    ["setPly replaces a ply",
     ->(_) { l = qi; l.setPly(1, "T300", 0.2, 90.0, 70.0); l.getPlyData(1) },
     returns([nil, "T300", f32(0.2), 90.0, 70.0])],
    ["setPly outside the stack fails", ->(_) { qi.setPly(4, "T300", 0.2, 90.0, 70.0) }, raises("invalid index")],
    ["setNbrPlies pads with empty plies and truncates",
     lambda do |_|
       l = ClaLam.new
       l.setNbrPlies(3)
       padded = l.getPlyData(2)
       l.setNbrPlies(1)
       [padded, l.getNbrPlies]
     end, returns([[nil, 0, 0.0, 0.0, 0.0], 1])],
    ["a negative count is refused", ->(_) { ClaLam.new.setNbrPlies(-1) }, raises("invalid number of plies")],
    ["clearPlies removes every ply", ->(_) { l = qi; l.clearPlies; l.getNbrPlies }, returns(0)],
    ["getPlyData outside the stack fails", ->(_) { qi.getPlyData(4) }, raises("plyIndex = 4", "invalid ply index")],
    ["each_ply yields index and definition, and returns nil",
     ->(_) { seen = []; [qi.each_ply { |i, d| seen << [i, d[0]] }, seen] },
     returns([nil, [[0, 1], [1, 2], [2, 3], [3, 4]]])],
    ["plies appended by the block are not visited",
     lambda do |_|
       l = qi
       seen = []
       l.each_ply { |i, _| seen << i; l.addPly("T300", 0.1, 0.0, 0.0) }
       seen
     end, returns([0, 1, 2, 3])],
    ["a block that removes plies makes the walk fail",
     ->(_) { l = qi; l.each_ply { |i, _| l.clearPlies } }, raises("invalid ply index")],
    ["each_ply without a block raises LocalJumpError", ->(_) { qi.each_ply }, raises(LocalJumpError)],
    ["each_ply without a block and without plies returns nil", ->(_) { ClaLam.new.each_ply }, returns(nil)],
    ["setAllPliesIlss sets every ply's allowable, not the laminate's own",
     ->(_) { l = qi; l.setAllPliesIlss(55.0); [l.getPlyData(0)[4], l.getPlyData(3)[4], l.getDataAllowables] },
     returns([55.0, 55.0, {}])],
    # Reference values and allowables
    ["getRefH: the value held in single precision", ->(_) { l = ClaLam.new; l.setRefH(0.3); l.getRefH },
     returns(0.30000001192092896)],
    ["setRefT and setRefH",
     lambda do |_|
       l = ClaLam.new
       l.setRefT(20.0)
       l.setRefH(0.5)
       [l.getRefT, l.getRefH]
     end, returns([20.0, 0.5])],
    ["setLaminateIlss does not change getDataAllowables",
     ->(_) { l = ClaLam.new; l.setLaminateIlss(9.0); l.getDataAllowables }, returns({})],
    ["insertAllowables ignores other names",
     lambda do |_|
       l = ClaLam.new
       l.insertAllowables({ "s1t" => 1500.0, "s12" => 70.0, "bogus" => 1.0 })
       l.getDataAllowables
     end, returns({ "s12" => 70.0, "s1t" => 1500.0 })],
    ["fillAllowables keeps only those given; the units stay",
     lambda do |_|
       l = qi
       l.insertAllowables({ "s1t" => 1500.0 })
       l.fillAllowables({ "s12" => 70.0 })
       [l.getDataAllowables, l.getUnits["L"]]
     end, returns([{ "s12" => 70.0 }, "mm"])],
    ["clearAllowables removes every allowable; the units stay",
     lambda do |_|
       l = qi
       l.insertAllowables({ "s1t" => 1500.0 })
       l.clearAllowables
       [l.getDataAllowables, l.getUnits["L"]]
     end, returns([{}, "mm"])],
    # Units and neutral lines
    ["getUnits gives the default system",
     ->(_) { ClaLam.new.getUnits },
     returns({"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"})],
    ["setUnits relabels and marks the properties as not calculated; NONE takes the unit away",
     ->(_) { l = qi; l.setUnits({ "L" => "NONE" }); [l.getUnits["L"], l.getPlyData(0)[2], calculated?(l)] },
     returns(["NONE", 0.125, false])],
    ["setUnits refuses an unknown unit name, the laminate as it was",
     lambda do |_|
       l = qi
       begin
         l.setUnits({ "L" => "mmm" })
       rescue Exception
       end
       [l.getUnits["L"], calculated?(l)]
     end, returns(["mm", true])],
    ["the refusal names the unit", ->(_) { qi.setUnits({ "L" => "mmm" }) }, raises('unknown unit "mmm" for "L"')],
    ["changeUnits converts thicknesses, allowables and reference values",
     lambda do |_|
       l = qi
       l.setRefT(20.0)
       l.insertAllowables({ "s1t" => 1500.0 })
       l.changeUnits({ "T" => "K" })
       [l.getUnits["L"], l.getPlyData(0)[2], l.getPlyData(0)[4], l.getRefT, l.getDataAllowables["s1t"], calculated?(l)]
     end,
     gives do |v|
       v[0] == "m" && (v[1] / 1.25e-4 - 1).abs < 1e-6 && (v[2] / 8.0e7 - 1).abs < 1e-6 &&
         (v[3] - 293.15).abs < 1e-3 && (v[4] / 1.5e9 - 1).abs < 1e-6 && v[5] == false
     end],
    ["changeUnits discards the stored response",
     ->(_) { lam, = loaded; lam.changeUnits({ "L" => "mm" }); lam.isMechanicalLoadingDefined }, returns(false)],
    ["changeUnits refuses an unknown unit name and NONE, nothing converted",
     lambda do |_|
       l = qi
       [{ "L" => "mmm" }, { "T" => "NONE" }].map do |target|
         begin
           l.changeUnits(target)
         rescue Exception
         end
         [l.getUnits["L"], l.getPlyData(0)[2]]
       end
     end, returns([["mm", 0.125], ["mm", 0.125]])],
    ["a category without unit counts as its default unit when converted",
     lambda do |_|
       l = qi
       l.setRefT(20.0)
       l.setUnits({ "L" => "NONE", "T" => "NONE" })
       l.changeUnits({ "L" => "mm", "M" => "t", "T" => "K" })
       [l.getPlyData(0)[2], l.getRefT]
     end, gives { |v| (v[0] / 125.0 - 1).abs < 1e-6 && (v[1] - 293.15).abs < 1e-3 }],
    ["getNeutralLines gives the block of the laminate",
     lambda do |_|
       l = ClaLam.new
       l.Id = 7
       l.addPly(1, "T300", 0.125, 0.0, 80.0)
       l.getNeutralLines.values_at(0, 1, 3, -1)
     end,
     returns(["BEGIN Laminate", "   ID=[7]", "   ply=[1];[\"T300\"];1.250000e-001;0.000000e+000;8.000000e+001", "END Laminate"])],
    ["initWithNeutralLines fills the laminate from a block, no property calculated",
     lambda do |_|
       l = ClaLam.new
       l.initWithNeutralLines(qi.getNeutralLines)
       [l.Id, l.getNbrPlies, l.getPlyData(1)[3], calculated?(l)]
     end, returns(["QI", 4, 45.0, false])],
    ["a block too small fails",
     ->(_) { qi.initWithNeutralLines(["BEGIN Laminate"]) }, raises("too small number of lines to defined a Laminate")],
    ["a failed block leaves the laminate as it was",
     lambda do |_|
       l = qi
       [["a"], ["BEGIN Laminate", "refT=20x", "END Laminate"]].map do |lines|
         l.initWithNeutralLines(lines)
       rescue Exception
         [l.Id, l.getNbrPlies, calculated?(l)]
       end
     end, returns([["QI", 4, true], ["QI", 4, true]])],
    # Properties
    ["the getters fail before calcLaminateProperties",
     ->(_) { ClaLam.new.get_ABBD }, raises("laminate properties are not calculated yet.")],
    ["get_thickness and get_surfacicMass give the stored values",
     ->(_) { l = qi; l.clearPlies; [l.get_thickness, l.get_surfacicMass] }, returns([0.5, 0.0])],
    ["calcLaminateProperties returns nil",
     ->(_) { db = qi_db; l = qi(db); l.calcLaminateProperties(db) }, returns(nil)],
    ["calcLaminateProperties refuses anything but a ClaDb",
     ->(_) { qi.calcLaminateProperties(nil) },
     raises('"DB" argument must be a CLA::DataBase object.', "   lam.calcLaminateProperties(DB)")],
    ["a ply whose material the database lacks fails",
     ->(_) { l = ClaLam.new; l.addPly(1, "X", 0.1, 0.0, 0.0); l.calcLaminateProperties(qi_db) },
     raises("Material not found in DataBase")],
    ["a material whose moduli give an undefined stiffness fails",
     lambda do |_|
       db = qi_db
       m = orthotropic("weak")
       m.fillModuli(ClaFixtures::MODULI.merge("E2" => 0.0))
       db.insertMaterial(m)
       l = ClaLam.new
       l.addPly(1, "weak", 0.1, 0.0, 0.0)
       l.calcLaminateProperties(db)
     end, raises("moduli of material weak give an undefined stiffness")],
    ["a failed calculation leaves the laminate as it was: its properties those it had",
     lambda do |_|
       l = qi
       abbd = l.get_ABBD
       begin
         l.calcLaminateProperties(ClaDb.new)
       rescue Exception
       end
       l.get_ABBD == abbd
     end, returns(true)],
    ["a ply material without G23 or G31 leaves the shear stiffness undefined, the rest computed",
     lambda do |_|
       l = without_shear_moduli
       refused = %i[get_G get_g_complMat get_alfaGh1 get_betas1 get_engineering].count do |g|
         l.send(g)
         false
       rescue Exception
         true
       end
       [l.get_ABBD.size, l.get_abbd_complMat.size, refused]
     end, returns([6, 6, 5])],
    ["... and the getters of the shear terms say so",
     ->(_) { without_shear_moduli.get_G }, raises("laminate out-of-plane shear stiffness undefined.")],
    ["... get_engineering too, at any angle",
     ->(_) { without_shear_moduli.get_engineering(30.0) },
     raises("laminate out-of-plane shear stiffness undefined.")],
    ["after a failed calculation the properties count as not calculated",
     lambda do |_|
       l = qi
       l.addPly(5, "X", 0.1, 0.0, 0.0)
       begin
         l.calcLaminateProperties(qi_db)
       rescue Exception
       end
       calculated?(l)
     end, returns(false)],
    ["the property getters give their sizes, without angle and at an angle",
     lambda do |_|
       l = qi
       PROPERTY_GETTERS.map { |g| a = l.send(g); [a.size, a.first.is_a?(Array) ? a.first.size : 0, l.send(g, 30.0).size] }
     end,
     returns([[6, 6, 6], [6, 6, 6], [2, 2, 2], [2, 2, 2]] + [[3, 0, 3]] * 6 + [[2, 0, 2]] * 4 + [[3, 0, 3]] * 8 + [[2, 0, 2]] * 4 + [[2, 2, 2]] * 2)],
    ["get_engineering gives the 17 engineering constants",
     ->(_) { qi.get_engineering.keys.sort },
     returns(%w[E_f_xx E_f_yy E_k0_xx E_k0_yy E_xx E_yy G_f_xy G_k0_xy G_xy G_xz G_yz nu_f_xy nu_f_yx nu_k0_xy nu_k0_yx nu_xy nu_yx])],
    ["ABD: A, B and D summed over the plies from z = -h/2 at ply 0, each ply's stiffness at -theta, engineering shear strains",
     ->(_) { stack(0.0, 45.0).get_ABBD }, gives { |abd| same_matrix?(abd, abd_matrix(*abd_by_hand([0.0, 45.0], 0.125))) }],
    ["get_ABBD(Angle) turns each block X into T X T transposed",
     ->(_) { stack(0.0, 45.0).get_ABBD(30.0) },
     gives { |abd| same_matrix?(abd, abd_matrix(*abd_by_hand([0.0, 45.0], 0.125).map { |x| turn(30.0) * x * turn(30.0).transpose })) }],
    ["the engineering constants of the compliance a, of d the inverse of A/h, and of the flexural terms",
     ->(_) { stack(0.0, 45.0).get_engineering.reject { |k, _| %w[G_xz G_yz].include?(k) } },
     gives do |e|
       h = 0.25
       a = abd_matrix(*abd_by_hand([0.0, 45.0], 0.125)).inverse
       d = (abd_by_hand([0.0, 45.0], 0.125)[0] / h).inverse
       f = h**3 / 12
       hand = { "E_xx" => 1 / (a[0, 0] * h), "E_yy" => 1 / (a[1, 1] * h), "G_xy" => 1 / (a[2, 2] * h),
                "nu_xy" => -a[0, 1] / a[0, 0], "nu_yx" => -a[0, 1] / a[1, 1],
                "E_k0_xx" => 1 / d[0, 0], "E_k0_yy" => 1 / d[1, 1], "G_k0_xy" => 1 / d[2, 2],
                "nu_k0_xy" => -d[0, 1] / d[0, 0], "nu_k0_yx" => -d[0, 1] / d[1, 1],
                "E_f_xx" => 1 / (f * a[3, 3]), "E_f_yy" => 1 / (f * a[4, 4]), "G_f_xy" => 1 / (f * a[5, 5]),
                "nu_f_xy" => -a[3, 4] / a[3, 3], "nu_f_yx" => -a[3, 4] / a[4, 4] }
       e.keys.sort == hand.keys.sort && hand.all? { |k, v| close?(e[k], v) }
     end],
    ["one ply: G = (5/6) h diag(G31, G23), and G_xz, G_yz = 1/(g11 h), 1/(g22 h)",
     ->(_) { l = stack(0.0); [l.get_G, l.get_engineering.values_at("G_xz", "G_yz")] },
     gives do |g, moduli|
       same_matrix?(g, [[5.0 / 6 * 0.125 * 5000.0, 0.0], [0.0, 5.0 / 6 * 0.125 * 3000.0]]) &&
         close?(moduli[0], 5.0 / 6 * 5000.0) && close?(moduli[1], 5.0 / 6 * 3000.0)
     end],
    ["get_R33T, get_R33H and get_RhoCpH give Floats",
     ->(_) { l = qi; [l.get_R33T, l.get_R33H, l.get_RhoCpH].map(&:class) }, returns([Float] * 3)],
    # Response to a load
    ["calcResponse returns nil", ->(_) { db = qi_db; qi(db).calcResponse(db, 0.0, tension) }, returns(nil)],
    ["calcResponse refuses femFM components",
     ->(_) { db = qi_db; qi(db).calcResponse(db, 0.0, fem_load) }, raises("all component types of Load must be set.")],
    ["calcResponse computes the properties first when they are not",
     lambda do |_|
       db = qi_db
       l = qi(db)
       l.setUnits(NMM)
       l.calcResponse(db, 0.0, tension)
       calculated?(l)
     end, returns(true)],
    ["the flags are false when not given: no ply result",
     ->(_) { lam, = loaded(tension, true); [lam.getPliesStrains.size, lam.getPliesStrains.map { |r| r[1] }.uniq] },
     returns([4, ["Inf"]])],
    ["an angle that is no Float prints the usage lines",
     ->(_) { db = qi_db; qi(db).calcResponse(db, 0, tension) },
     raises('"Angle" argument must be a Real object.', "   OR lam.calcResponse(DB,Angle,LD)")],
    ["a failed call leaves the previous response",
     lambda do |_|
       lam, db = loaded
       ld = ClaLoad.new
       ld.setMembrane([1.0, 0.0, 0.0], "UNDEF")
       begin
         lam.calcResponse(db, 0.0, ld)
       rescue Exception
       end
       lam.getNormalForces
     end, returns([200.0, 0.0, 0.0])],
    ["the loading flags",
     lambda do |_|
       lam, = loaded
       [lam.isMechanicalLoadingDefined, lam.isThermalLoadingDefined, lam.isMoistureLoadingDefined]
     end, returns([true, false, false])],
    ["a new laminate holds no response", ->(_) { ClaLam.new.isMechanicalLoadingDefined }, returns(false)],
    *without_loading(%i[getT0 getGradT getDeltaT], %i[getH0 getGradH getDeltaH]),
    ["T0, GradT and DeltaT of a thermal loading, H0, GradH and DeltaH of a moisture one",
     lambda do |_|
       ld = tension
       ld.setT("noFem", 20.0, 40.0)
       ld.setH("noFem", 0.5, 1.5)
       db = qi_db
       l = qi(db)
       l.setRefT(10.0)
       l.setRefH(0.25)
       l.calcResponse(db, 0.0, ld)
       [l.getT0, l.getGradT, l.getDeltaT, l.getH0, l.getGradH, l.getDeltaH]
     end, returns([30.0, 40.0, 20.0, 1.0, 2.0, 0.75])],
    # Laminate results
    ["the laminate results fail before calcResponse",
     ->(_) { RESPONSE_GETTERS.map { |g| begin; ClaLam.new.send(g); :returned; rescue Exception; :failed; end } },
     returns([:failed] * 12)],
    ["the laminate results give 3 or 2 values",
     ->(_) { lam, = loaded; RESPONSE_GETTERS.map { |g| [lam.send(g).size, lam.send(g, 30.0).size] } },
     returns([[3, 3]] * 2 + [[2, 2]] + [[3, 3]] * 2 + [[2, 2]] + [[3, 3]] * 2 + [[2, 2]] + [[3, 3]] * 2 + [[2, 2]])],
    ["getNormalForces before calcResponse fails",
     ->(_) { ClaLam.new.getNormalForces }, raises("laminate mechanical loading undefined.")],
    ["getAverageInPlaneStresses names itself getAverageStresses in its usage lines",
     ->(_) { lam, = loaded; lam.getAverageInPlaneStresses(1.0, 2.0) }, raises("   lam.getAverageStresses()")],
    ["getAverageShearStresses names itself getAverageStresses in its usage lines",
     ->(_) { lam, = loaded; lam.getAverageShearStresses(1.0, 2.0) }, raises("   OR lam.getAverageStresses(Angle)")],
    ["getAverageInPlaneStrains names itself getAverageStrains in its usage lines",
     ->(_) { lam, = loaded; lam.getAverageInPlaneStrains(1.0, 2.0) }, raises("   lam.getAverageStrains()")],
    ["getAverageShearStrains names itself getAverageStrains in its usage lines",
     ->(_) { lam, = loaded; lam.getAverageShearStrains(1.0, 2.0) }, raises("   OR lam.getAverageStrains(Angle)")],
    ["getAverageInPlaneStrains gives the values of getNormalStrains",
     ->(_) { lam, = loaded; lam.getAverageInPlaneStrains(30.0) == lam.getNormalStrains(30.0) }, returns(true)],
    # Ply results
    ["the ply results fail before calcResponse",
     ->(_) { ClaLam.new.getPliesStresses }, raises("laminate mechanical loading undefined.")],
    ["getPliesStrains gives rows [PlyIndex, Position, six values]",
     ->(_) { lam, = loaded; lam.getPliesStrains.map { |r| [r[0], r[1], r.size] }.first(2) },
     returns([[0, "Inf", 8], [0, "Sup", 8]])],
    ["a position that calcResponse did not compute is left out",
     ->(_) { lam, = loaded; lam.getPliesStresses([0, "Mid"]) }, returns(nil)],
    ["without positions, nil",
     ->(_) { lam, = loaded(tension, false); PLY_GETTERS.map { |g| lam.send(g) } }, returns([nil] * 3)],
    ["the WrtLamAxes methods need their angle",
     ->(_) { lam, = loaded; lam.getPliesStrainsWrtLamAxes }, raises("first argument must be a restitution angle")],
    ["the WrtLamAxes methods give every computed position",
     lambda do |_|
       lam, = loaded
       %i[getPliesStrainsWrtLamAxes getPliesStressesWrtLamAxes getPliesMechanicalStrainsWrtLamAxes].map { |g| lam.send(g, 0.0).size }
     end, returns([8, 8, 8])],
    ["getPliesT gives the ply temperatures",
     lambda do |_|
       ld = tension
       ld.setT("noFem", 20.0, 40.0)
       lam, = loaded(ld)
       lam.getPliesT.first
     end, returns([0, "Inf", 20.0])],
    *without_loading(%i[getPliesT getPliesDeltaT], %i[getPliesH getPliesDeltaH]),
    # Ply failure criteria
    ["an unknown criterion is skipped with a warning",
     ->(_) { lam, db = loaded; lam.getFailureIndices(db, %w[bogus TsaiWu])[0] },
     returns(["TsaiWu"], prints: 'Warning: skipping unknown criterion "bogus"')],
    ["a criterion that does not define the value is skipped silently",
     ->(_) { lam, db = loaded; lam.getDerived(db, %w[TsaiWu VonMises2D])[0] }, returns(["VonMises2D"])],
    ["a name given twice is evaluated twice",
     ->(_) { lam, db = loaded; lam.getFailureIndices(db, %w[TsaiWu TsaiWu])[0] }, returns(["TsaiWu", "TsaiWu"])],
    ["every criterion name of the table defines FI and RF",
     lambda do |_|
       lam, db = loaded
       all = %w[Tresca2D VonMises2D VonMises3D MaxStrain MaxStrain3D MaxStress MaxStress3D TsaiHill TsaiHill_b TsaiHill_c
                TsaiHill3D TsaiHill3D_b TsaiWu TsaiWu3D Hoffman Puck Puck_b Puck_c Hashin Hashin_b Hashin_c Hashin3D
                Hashin3D_b Hashin3D_c Honey3D HoneyShear HoneyShear_b Ilss CombStrain2D YamadaSun YamadaSun_b]
       [lam.getFailureIndices(db, all)[0] == all, lam.getReserveFactors(db, all, 1.0)[0] == all, lam.getDerived(db, all)[0]]
     end, returns([true, true, %w[Tresca2D VonMises2D VonMises3D HoneyShear_b Ilss]])],
    ["Ilss without DB uses the laminate's own allowable",
     lambda do |_|
       ld = ClaLoad.new
       ld.setUnits(NMM)
       ld.setOutOfPlane([10.0, 0.0])
       lam, = loaded(ld)
       before = lam.getFailureIndices(["Ilss"])[1][2][2]
       lam.setAllPliesIlss(80.0)
       after_plies = lam.getFailureIndices(["Ilss"])[1][2][2]
       lam.setLaminateIlss(80.0)
       [before, after_plies, lam.getFailureIndices(["Ilss"])[1][2][2] < 1.0]
     end, returns([Float::INFINITY, Float::INFINITY, true])],
    ["Ilss is computed at ply bottoms; the other positions hold placeholders",
     lambda do |_|
       ld = ClaLoad.new
       ld.setUnits(NMM)
       ld.setOutOfPlane([10.0, 0.0])
       lam, db = loaded(ld)
       [lam.getFailureIndices(db, ["Ilss"])[1][1][2], lam.getReserveFactors(db, ["Ilss"], 1.0)[1][1][2],
        lam.getMaxReserveFactors(db, ["Ilss"], 1.0)[0][2]]
     end, returns([f32(1e-20), f32(1e20), "Inf"])],
    ["Ilss extremes with no Inf position left fail",
     lambda do |_|
       ld = ClaLoad.new
       ld.setUnits(NMM)
       ld.setOutOfPlane([10.0, 0.0])
       lam, db = loaded(ld, false, true, true)
       lam.getMaxReserveFactors(db, ["Ilss"], 1.0)
     end, raises("invalid number of critical plies")],
    ["the per-position methods give [Names, Rows]",
     lambda do |_|
       lam, db = loaded
       names, rows = lam.getFailureIndices(db, %w[MaxStress TsaiWu])
       [names, rows.size, rows.first.size]
     end, returns([%w[MaxStress TsaiWu], 8, 4])],
    ["the per-position methods give nil rows when no position is left",
     ->(_) { lam, db = loaded; lam.getFailureIndices(db, ["TsaiWu"], 1) }, returns([["TsaiWu"], nil])],
    ["the extreme-value methods give nil when no name was evaluated",
     ->(_) { lam, db = loaded; lam.getMaxFailureIndices(db, ["bogus"]) }, returns(nil)],
    ["the extreme-value methods fail when names are evaluated but no position is left",
     ->(_) { lam, db = loaded; lam.getMinReserveFactors(db, ["TsaiWu"], 1.0, 1) },
     raises("invalid number of critical plies")],
    ["a misspelt position, or a ply outside the stack, is dropped without a word",
     lambda do |_|
       lam, db = loaded
       [lam.getFailureIndices(db, ["TsaiWu"], [0, "Bottom"]), lam.getFailureIndices(db, ["TsaiWu"], [0, "inf"])[1],
        lam.getFailureIndices(db, ["TsaiWu"], [0, "Inf"], [0, "Bottom"], [9, "Inf"])[1].map { |r| r[0, 2] }]
     end, returns([[["TsaiWu"], nil], nil, [[0, "Inf"]]])],
    ["a loaded ply whose allowables lack those of its criterion: FI Infinity, RF 0.0, without a warning",
     lambda do |_|
       lam, db = without_allowables
       [lam.getFailureIndices(db, %w[MaxStress VonMises2D])[1][0][2, 2],
        lam.getReserveFactors(db, %w[MaxStress VonMises2D], 1.0)[1][0][2, 2]]
     end, returns([[Float::INFINITY, Float::INFINITY], [0.0, 0.0]])],
    ["getMaxFailureIndices gives [Name, PlyIndex, Position, value] rows",
     ->(_) { lam, db = loaded; lam.getMaxFailureIndices(db, "TsaiWu").map { |r| r.map(&:class) } },
     returns([[String, Integer, String, Float]])],
    ["the criteria fail before calcResponse",
     ->(_) { ClaLam.new.getFailureIndices(["TsaiWu"]) }, raises("laminate mechanical loading undefined.")],
    ["FoS must be a Float",
     ->(_) { lam, db = loaded; lam.getReserveFactors(db, ["TsaiWu"], 1) },
     raises('"FoS" argument must be a Real object.')],
    # Finite-element calculations
    ["calcFiniteElementResponse gives a Hash of new Results named as asked",
     lambda do |_|
       db = qi_db
       out = qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], ["Shell Forces", "bogus"],
                                              ["Stress Tensor"], 1.5, [["TsaiWu RF", "TsaiWu", "RF"]])
       out.map { |k, r| [k, r.class, r.Name] }
     end,
     returns([["Shell Forces", Result, "Shell Forces"], ["Stress Tensor", Result, "Stress Tensor"], ["TsaiWu RF", Result, "TsaiWu RF"]])],
    ["ply entries are keyed (element, node, ply identifier, 101 / 103)",
     lambda do |_|
       db = qi_db
       qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], "Stress Tensor")["Stress Tensor"]
             .getData("int", "int", "int", "int").first(2).map { |r| r[0, 4] }
     end, returns([[10, 1, 1, 101], [10, 1, 1, 103]])],
    ["the receiver holds the last element's response afterwards",
     lambda do |_|
       db = qi_db
       l = qi(db)
       ld = fem_load
       f = shell_forces([10, 1])
       f.insert([10, 2], [0, 300.0, 0.0, 0.0, 0.0, 0.0, 0.0])
       ld.setShellForces(f)
       l.calcFiniteElementResponse(db, 0.0, ld, [true, false, true])
       l.getNormalForces
     end, returns([300.0, 0.0, 0.0])],
    ["the plies need integer identifiers for ply outputs",
     lambda do |_|
       db = qi_db
       l = ClaLam.new
       l.setUnits(NMM)
       l.addPly("T300", 0.125, 0.0, 80.0)
       l.calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], ["Stress Tensor"])
     end, raises("has no integer identifier", "error type :  unspecified (undetected)")],
    ["a request whose criterion does not define its kind fails",
     lambda do |_|
       db = qi_db
       qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [], 1.0, [["y", "TsaiWu", "FI"], ["x", "TsaiWu", "EQ"]])
     end, raises('"FiRfResReq" argument: request 1 asks for a value that its criterion does not define.')],
    ["an unknown criterion is warned about and fails",
     lambda do |_|
       db = qi_db
       qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [], 1.0, [["x", "bogus", "FI"]])
     end, raises('Warning: skipping unknown criterion "bogus"', "request 0 asks for a value")],
    ["Kind is FI, RF or EQ exactly",
     lambda do |_|
       db = qi_db
       qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], [], 1.0, [["x", "TsaiWu", "fi"]])
     end, raises("request 0 asks for a value")],
    ["a femFM component must find a value at every element and node",
     lambda do |_|
       db = qi_db
       ld = fem_load
       m = shell_forces([10, 1])
       ld.setFlexural([0.0, 0.0, 0.0], "femFM", "femFM", "femFM")
       ld.setShellMoments(m)
       qi(db).calcFiniteElementResponse(db, 0.0, ld, [true, false, true])
     end, raises("no shell moments entry")],
    ["complex shell results are refused",
     lambda do |_|
       db = qi_db
       ld = fem_load
       c = Result.new
       c.TensorOrder = 2
       c.Format = 2
       c.insert([10, 1], [0] + [1.0] * 12)
       ld.setShellForces(c)
       qi(db).calcFiniteElementResponse(db, 0.0, ld, [true, false, true])
     end, raises("shell forces result must hold real values")],
    ["BPlies needs three components",
     ->(_) { db = qi_db; qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false]) },
     raises('"bPlies" vector must have three components')],
    ["{} when nothing is asked for",
     ->(_) { db = qi_db; qi(db).calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true]) }, returns({})],
    ["{} when the load has no shell result",
     ->(_) { db = qi_db; qi(db).calcFiniteElementResponse(db, 0.0, tension, [true, false, true], ["Shell Forces"]) },
     returns({})],
    ["calcFiniteElementCriteria gives the criterion outputs and leaves no response",
     lambda do |_|
       db = qi_db
       l = qi(db)
       s = l.calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], [], ["Stress Tensor"])["Stress Tensor"]
       out = l.calcFiniteElementCriteria(db, s, 1.0, [["fi", "TsaiWu", "FI", false, true]])
       [out.keys, out["fi"].Size, l.isMechanicalLoadingDefined]
     end, returns([["fi"], 16, false])],
    ["the entries of plies the laminate does not have are passed over",
     ->(_) { tsai_wu_of(2, 1, [10, 1, 7, 101], [0] + [1.0] * 6)["fi"].Size }, returns(0)],
    ["a result of another order fails",
     ->(_) { tsai_wu_of(1, 1, [10, 1, 1, 101], [0, 1.0, 2.0, 3.0]) }, raises("Order of inRes tensor must be 2")],
    ["an entry must hold six values",
     ->(_) { tsai_wu_of(2, 1, [10, 1, 1, 101], [0, 1.0, 2.0]) }, raises("holds 2 values, 6 needed")],
    ["a complex result fails",
     ->(_) { tsai_wu_of(2, 2, [10, 1, 1, 101], [0] + [1.0] * 12) }, raises("inRes must hold real values")]
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS)
  end
end
