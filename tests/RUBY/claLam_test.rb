require "test_helper"
require "Pelomarix"
require "cla_fixtures"

class ClaLamTest < Minitest::Test
  include PelomarixScript
  include Pelomarix
  include ClaFixtures

  ALLOWABLES = { "s1t" => 1500.0e6, "s1c" => 1200.0e6, "s2t" => 50.0e6, "s2c" => 250.0e6,
                 "s12" => 70.0e6, "ilss" => 80.0e6 }.freeze

  # A database with the material "T300" (with allowables) and a laminate of
  # plies 1 .. n of it, each 1.0 thick, at the given angles.
  def setup
    @db = ClaDb.new
    mat = orthotropic("T300")
    mat.insertAllowables(ALLOWABLES)
    @db.insertMaterial(mat)
  end

  def laminate(angles, thickness: 1.0)
    lam = ClaLam.new
    lam.Id = 7
    angles.each_with_index { |a, i| lam.addPly(i + 1, "T300", thickness, a, 80.0e6) }
    lam
  end

  def membrane_load(nxx)
    ld = ClaLoad.new
    ld.setMembrane([nxx, 0.0, 0.0], "FM", "FM", "FM")
    ld
  end

  # Runs code (with lam, a laminate of two plies, and db) in a child process:
  # the lines printed, "raised" after a failed call.
  def printed(code, after = "")
    script_lines(<<~RUBY)
      require "cla_fixtures"
      include ClaFixtures
      db = Pelomarix::ClaDb.new
      db.insertMaterial(orthotropic("T300"))
      lam = Pelomarix::ClaLam.new
      lam.Id = 7
      lam.addPly(1, "T300", 1.0, 0.0, 0.0)
      lam.addPly(2, "T300", 1.0, 90.0, 0.0)
      begin
        #{code}
      rescue Exception
        puts "raised"
      end
      #{after}
    RUBY
  end

  def trace(wrapper)
    ["Error caught in :  COMMON/RUBY/arguments:N", "   in function :  args::checkErrOk",
     "   with message :  ", "   error type :  unknown",
     "Error caught in :  CLA/RUBY/claLam_wrapper:N", "   in function :  #{wrapper}",
     "   with message :  ", "raised"]
  end

  # A call that the library refuses with message; after runs once it failed.
  def core_failure(message, after = "")
    lines = printed(yield, after)
    assert_includes lines, "   #{message}"
    raised = lines.index("raised")
    refute_nil raised
    lines[raised + 1..]
  end

  # --- definition --------------------------------------------------------

  def test_new_laminate
    lam = ClaLam.new
    assert_instance_of ClaLam, lam
    assert_equal [0, nil, 0.0, 0.0, {}], [lam.getNbrPlies, lam.Id, lam.getRefT, lam.getRefH,
                                           lam.getDataAllowables]
    assert_equal ClaMat.new.getUnits, lam.getUnits
    assert_nil(lam.each_ply { flunk })
    assert_equal [0.0, 0.0], [lam.get_thickness, lam.get_surfacicMass]
    assert lam.get_averageDensity.nan?
    [12, "A", [12, "A"]].each do |id|
      lam.Id = id
      assert_equal id, lam.Id
    end
    lam.Id = nil
    assert_nil lam.Id
    assert_instance_of ClaLam, Class.new(ClaLam).new
  end

  def test_plies
    lam = ClaLam.new
    lam.addPly("T300", 0.25, 45.0, 1.0)
    lam.addPly([3, "top"], "T300", 0.5, -45.0, 2.0)
    assert_equal [nil, "T300", 0.25, 45.0, 1.0], lam.getPlyData(0)
    assert_equal [[3, "top"], "T300", 0.5, -45.0, 2.0], lam.getPlyData(1)
    lam.setPly(1, 4, 0.75, 90.0, 0.0)
    assert_equal [nil, 4, 0.75, 90.0, 0.0], lam.getPlyData(1)
    lam.setPly(0, 9, "T300", 0.125, 0.0, 3.0)
    assert_equal [9, "T300", 0.125, 0.0, 3.0], lam.getPlyData(0)
    lam.setAllPliesIlss(5.0)
    assert_equal [5.0, 5.0], [lam.getPlyData(0)[4], lam.getPlyData(1)[4]]

    pairs = []
    lam.each_ply { |i, data| pairs << [i, data] }
    assert_equal [[0, lam.getPlyData(0)], [1, lam.getPlyData(1)]], pairs
    lam.each_ply { |pair| assert_equal 2, pair.size }
    # The count is read once: plies appended by the block are not visited.
    visited = []
    lam.each_ply { |i, _| visited << i; lam.addPly("T300", 1.0, 0.0, 0.0) }
    assert_equal [[0, 1], 4], [visited, lam.getNbrPlies]
    assert_raises(LocalJumpError) { lam.each_ply }

    lam.clearPlies
    lam.setNbrPlies(3)
    assert_equal [[nil, 0, 0.0, 0.0, 0.0]] * 3, (0..2).map { |i| lam.getPlyData(i) }
    lam.setNbrPlies(1)
    assert_equal 1, lam.getNbrPlies
    # A count above any real laminate is refused before a ply is made.
    lines = printed("lam.setNbrPlies(100_001)", "p lam.getNbrPlies")
    assert_equal ["Error in function cClaLam_setNbrPlies :",
                  '   "Nbr" argument must be an Integer in [0:100000] object.',
                  "Problems detected in cClaLam_setNbrPlies"], lines.first(3)
    assert_equal %w[raised 2], lines.last(2)
    assert_equal ["2"], printed("lam.setNbrPlies(100_000); lam.setNbrPlies(2)", "p lam.getNbrPlies").last(1)
  end

  def test_clone_is_independent_and_carries_no_response
    lam = laminate([0.0, 90.0])
    lam.calcResponse(@db, 0.0, membrane_load(100.0))
    copy = lam.clone
    copy.addPly("T300", 1.0, 0.0, 0.0)
    assert_equal [2, 3], [lam.getNbrPlies, copy.getNbrPlies]
    refute copy.isMechanicalLoadingDefined
    refute copy.isThermalLoadingDefined
    assert lam.isMechanicalLoadingDefined
  end

  def test_ply_refusals
    usage_set = ["Usage :", "   lam.setPly(Index,PlyId,MatId,Thickness,Angle,ilssInf)",
                 "   OR lam.setPly(Index,MatId,Thickness,Angle,ilssInf)",
                 "Problems detected in cClaLam_setPly"]
    assert_equal usage_set + trace("cClaLam_setPly"), printed("lam.setPly(0, 1, 2)")
    assert_equal ["Error in function cClaLam_addPly :", "   \"Angle\" argument must be a Real object.",
                  "Usage :", "   lam.addPly(PlyId,MatId,Thickness,Angle,ilssInf)",
                  "   OR lam.addPly(MatId,Thickness,Angle,ilssInf)",
                  "Problems detected in cClaLam_addPly"] + trace("cClaLam_addPly"),
                 printed("lam.addPly(\"T300\", 1.0, \"0\", 0.0)")

    # Refused by the laminate, which stays as it was.
    { "lam.addPly(\"T300\", 0.0, 0.0, 0.0)" => "invalid thickness",
      "lam.setPly(2, \"T300\", 1.0, 0.0, 0.0)" => "invalid index",
      "lam.setPly(1, \"T300\", 0.0, 0.0, 0.0)" => "invalid thickness",
      "lam.getPlyData(-1)" => "invalid ply index",
      "lam.setNbrPlies(-1)" => "invalid number of plies" }.each do |call, message|
      after = core_failure(message, "p lam.getNbrPlies, lam.getPlyData(1)") { call }
      assert_equal ["2", '[2, "T300", 1.0, 90.0, 0.0]'], after
    end
    # The forms without a ply identifier write the laminate's trace once.
    { "lam.addPly(\"T300\", 0.0, 0.0, 0.0)" => "laminate::addPly(...)",
      "lam.setPly(2, \"T300\", 1.0, 0.0, 0.0)" => "laminate::setPly(...)" }.each do |call, function|
      assert_equal 1, printed(call).count("   in function :  #{function}"), call
    end
    assert_includes printed("lam.getPlyData(-1)"), "plyIndex = -1"
    # A block that removes plies makes the walk fail at the first missing one.
    lines = printed("lam.each_ply { |i, _| puts i; lam.clearPlies }")
    assert_equal ["0", "plyIndex = 1"], lines[0, 2]
    assert_equal "raised", lines.last
    # A Ruby exception of the block passes unchanged, without a trace.
    assert_equal ["RuntimeError"],
                 printed("begin\nlam.each_ply { raise \"x\" }\nrescue RuntimeError\n" \
                         "puts \"RuntimeError\"\nend")
  end

  def test_mux_muy_are_process_wide
    assert_equal [1.0, 1.0], ClaLam.getMuxMuy
    ClaLam.setMuxMuy(0.5, 0.25)
    assert_equal [0.5, 0.25], ClaLam.getMuxMuy
    assert_raises(NoMethodError) { ClaLam.new.getMuxMuy }
  ensure
    ClaLam.setMuxMuy(1.0, 1.0)
  end

  def test_allowables_and_units
    lam = laminate([0.0])
    lam.insertAllowables({ "ilss" => 3.0, "st" => 2.0, "bogus" => 1.0 })
    assert_equal({ "ilss" => 3.0, "st" => 2.0 }, lam.getDataAllowables)
    lam.setLaminateIlss(9.0)
    assert_equal 3.0, lam.getDataAllowables["ilss"]
    lam.fillAllowables({ "sc" => 1.0 })
    assert_equal({ "sc" => 1.0 }, lam.getDataAllowables)

    # Relabelling keeps every number; clearing the allowables keeps the units.
    lam.setUnits({ "L" => "mm", "X" => "y" })
    assert_equal "mm", lam.getUnits["L"]
    assert_equal 1.0, lam.getPlyData(0)[2]
    lam.clearAllowables
    lam.fillAllowables({ "sc" => 1.0 })
    assert_equal "mm", lam.getUnits["L"]
    assert_equal({}, lam.tap(&:clearAllowables).getDataAllowables)

    # Converting: the named categories and the defaults of the others.
    lam.setUnits({ "F" => "kN" })
    lam.changeUnits({ "L" => "m" })
    assert_equal ClaMat.new.getUnits.merge("L" => "m"), lam.getUnits
    assert_in_delta 1.0e-3, lam.getPlyData(0)[2], 1e-9
    # From kN/mm2 to N/m2.
    assert_in_delta 80.0e6 * 1e9, lam.getPlyData(0)[4], 80.0e6 * 1e9 * 1e-6
  end

  def test_neutral_lines
    lam = laminate([0.0, 45.0])
    lam.setRefT(20.0)
    lam.setRefH(0.5)
    lam.insertAllowables({ "ilss" => 3.0 })
    other = ClaLam.new
    other.initWithNeutralLines(lam.getNeutralLines)
    assert_equal lam.getNeutralLines, other.getNeutralLines
    assert_equal [7, 2, 20.0, 0.5], [other.Id, other.getNbrPlies, other.getRefT, other.getRefH]
    assert_equal "BEGIN Laminate", lam.getNeutralLines.first

    after = core_failure("too small number of lines to defined a Laminate", "p lam.Id, lam.getNbrPlies") do
      "lam.initWithNeutralLines([\"BEGIN Laminate\", \"END Laminate\"])"
    end
    # The refused block leaves the laminate as it was.
    assert_equal %w[7 2], after
  end

  # --- properties ----------------------------------------------------------

  def test_properties_and_angles
    lam = laminate([0.0, 0.0])
    lam.calcLaminateProperties(@db)
    assert_in_delta 2.0, lam.get_thickness, 1e-6
    abbd = lam.get_ABBD
    assert_equal 6, abbd.size
    assert_equal abbd, lam.get_ABBD(0.0)
    turned = lam.get_ABBD(90.0)
    assert_in_delta abbd[1][1], turned[0][0], abbd[1][1] * 1e-5
    assert_in_delta abbd[0][0], turned[1][1], abbd[0][0] * 1e-5
    g = lam.get_G
    assert_in_delta g[1][1], lam.get_G(90.0)[0][0], g[1][1] * 1e-5

    # The compliance is the inverse of the stiffness.
    compl = lam.get_abbd_complMat(30.0)
    stiff = lam.get_ABBD(30.0)
    6.times do |i|
      row = (0...6).map { |j| (0...6).sum { |k| stiff[i][k] * compl[k][j] } }
      row.each_with_index { |x, j| assert_in_delta(i == j ? 1.0 : 0.0, x, 1e-4) }
    end
    eng = lam.get_engineering
    assert_equal %w[E_f_xx E_f_yy E_k0_xx E_k0_yy E_xx E_yy G_f_xy G_k0_xy G_xy G_xz G_yz
                    nu_f_xy nu_f_yx nu_k0_xy nu_k0_yx nu_xy nu_yx], eng.keys
    assert_in_delta 130.0e9, eng["E_xx"], 130.0e9 * 1e-3
    [lam.get_alfaEh1, lam.get_alfae0(15.0), lam.get_betas1].each { |v| assert_kind_of Array, v }
    assert_kind_of Float, lam.get_R33T
  end

  def test_properties_count_as_stale_after_plies_or_units_change
    ['addPly("T300", 1.0, 0.0, 0.0)', "clearPlies", "setNbrPlies(2)",
     'setPly(0, "T300", 1.0, 0.0, 0.0)', 'setUnits({ "L" => "mm" })',
     'changeUnits({ "L" => "mm" })'].each do |change|
      lines = printed("lam.calcLaminateProperties(db)\nt = lam.get_thickness\nlam.#{change}\n" \
                      "p t == 2.0\nlam.get_ABBD")
      assert_equal "true", lines[0], change
      assert_includes lines, "   laminate properties are not calculated yet.", change
      assert_equal "raised", lines.last, change
    end
    # The thickness, surfacic mass and density stay those of the calculation.
    lines = printed("lam.calcLaminateProperties(db)\n" \
                    "v = [lam.get_thickness, lam.get_surfacicMass, lam.get_averageDensity]\n" \
                    "lam.addPly(\"T300\", 1.0, 0.0, 0.0)\n" \
                    "p v == [lam.get_thickness, lam.get_surfacicMass, lam.get_averageDensity]")
    assert_equal %w[true], lines
    # Relabelling the identifier, reference values or allowables keeps them.
    lines = printed("lam.calcLaminateProperties(db)\nlam.Id = 3\nlam.setRefT(5.0)\n" \
                    "lam.insertAllowables({\"st\" => 1.0})\np lam.get_ABBD(0.0).size")
    assert_equal ["6"], lines
  end

  def test_property_refusals
    assert_equal ["Error in function cClaLam_calcLaminateProperties :",
                  "   \"DB\" argument must be a CLA::DataBase object.",
                  "Usage :", "   lam.calcLaminateProperties(DB)",
                  "Problems detected in cClaLam_calcLaminateProperties"] +
                 trace("cClaLam_calcLaminateProperties"),
                 printed("lam.calcLaminateProperties(nil)")
    assert_equal ["Error in function cClaLam_get_ABBD :",
                  "   \"Angle\" argument must be a Real object.",
                  "Usage :", "   lam.get_ABBD()", "   OR lam.get_ABBD(Angle)",
                  "Problems detected in cClaLam_get_ABBD"] + trace("cClaLam_get_ABBD"),
                 printed("lam.calcLaminateProperties(db)\nlam.get_ABBD(30)")
    assert_equal ["Usage :", "   lam.get_G()", "   OR lam.get_G(Angle)",
                  "Problems detected in cClaLam_get_G"] + trace("cClaLam_get_G"),
                 printed("lam.calcLaminateProperties(db)\nlam.get_G(1.0, 2.0)")
    %w[get_ABBD get_alfae0 get_R33T get_engineering].each do |getter|
      core_failure("laminate properties are not calculated yet.") { "lam.#{getter}" }
    end
    lines = printed("lam.addPly(\"missing\", 1.0, 0.0, 0.0)\nlam.calcLaminateProperties(db)")
    assert_includes lines, "   Material not found in DataBase"
    assert(lines.any? { |l| l.start_with?("Cannot find in DataBase material with ID = ") })
    assert_equal "raised", lines.last
  end

  # --- response --------------------------------------------------------------

  def test_response_and_ply_results
    lam = laminate([0.0, 90.0])
    refute lam.isMechanicalLoadingDefined
    ld = membrane_load(100.0)
    lam.calcResponse(@db, 0.0, ld)
    assert lam.isMechanicalLoadingDefined
    assert_nil lam.getPliesStrains
    forces = lam.getNormalForces
    assert_equal 3, forces.size
    assert_in_delta 100.0, forces[0], 1e-3
    assert_equal lam.getNormalStrains(30.0), lam.getAverageInPlaneStrains(30.0)
    t = lam.get_thickness
    lam.getMoments(10.0).zip(lam.getFlexuralStresses(10.0)) do |m, s|
      assert_in_delta m * 6 / t**2, s, 1e-6
    end

    lam.calcResponse(@db, 0.0, ld, true)
    assert_equal [[0, "Inf"], [1, "Inf"]], lam.getPliesStresses.map { |r| r[0, 2] }
    assert_equal [8, 8], lam.getPliesStresses.map(&:size)

    lam.calcResponse(@db, 0.0, ld, true, true, true)
    keys = lam.getPliesStrains.map { |r| r[0, 2] }
    assert_equal [[0, "Inf"], [0, "Mid"], [0, "Sup"], [1, "Inf"], [1, "Mid"], [1, "Sup"]], keys
    assert_equal [[1, "Mid"]], lam.getPliesStrains([1, "Mid"], [1, "Mid"]).map { |r| r[0, 2] }
    assert_nil lam.getPliesStrains(1)
    assert_nil lam.getPliesStrains("Mid")
    in_lam_axes = lam.getPliesStressesWrtLamAxes(0.0, [1, "Inf"])
    assert_equal [[1, "Inf"]], in_lam_axes.map { |r| r[0, 2] }
    ply_axes = lam.getPliesStresses([1, "Inf"])[0]
    # Ply 1 is at 90 degrees: its 11 is the laminate's yy.
    assert_in_delta ply_axes[2], in_lam_axes[0][3], ply_axes[2].abs * 1e-4 + 1e-3
    assert_equal 6, lam.getPliesMechanicalStrainsWrtLamAxes(45.0).size
  end

  def test_thermal_state
    lam = laminate([0.0, 90.0])
    lam.setRefT(5.0)
    ld = membrane_load(0.0)
    lam.calcResponse(@db, 0.0, ld, true)
    refute lam.isThermalLoadingDefined
    ld.setT("noFem", 20.0, 40.0)
    lam.calcResponse(@db, 0.0, ld, true)
    assert lam.isThermalLoadingDefined
    assert_equal [30.0, 10.0, 25.0], [lam.getT0, lam.getGradT, lam.getDeltaT]
    assert_equal [[0, "Inf", 20.0], [1, "Inf", 30.0]], lam.getPliesT
    assert_equal [[0, "Inf", 15.0], [1, "Inf", 25.0]], lam.getPliesDeltaT
    refute lam.isMoistureLoadingDefined
  end

  def test_response_refusals
    usage = ["Usage :", "   lam.calcResponse(DB,Angle,LD,BPliesInf,BPliesMid,BPliesSup)",
             "   OR lam.calcResponse(DB,Angle,LD,BPliesInf,BPliesMid)",
             "   OR lam.calcResponse(DB,Angle,LD,BPliesInf)", "   OR lam.calcResponse(DB,Angle,LD)",
             "Problems detected in cClaLam_calcResponse"]
    assert_equal ["Error in function cClaLam_calcResponse :",
                  "   \"Angle\" argument must be a Real object."] + usage +
                 trace("cClaLam_calcResponse"),
                 printed("lam.calcResponse(db, 0, Pelomarix::ClaLoad.new)")
    assert_equal usage + trace("cClaLam_calcResponse"), printed("lam.calcResponse(db, 0.0)")
    assert_equal ["Usage :", "   lam.getAverageStrains()", "   OR lam.getAverageStrains(Angle)",
                  "Problems detected in cClaLam_getAverageShearStrains"] +
                 trace("cClaLam_getAverageShearStrains"),
                 printed("lam.getAverageShearStrains(1.0, 2.0)")
    { "lam.getNormalForces" => "laminate mechanical loading undefined.",
      "lam.getPliesStrains" => "laminate mechanical loading undefined.",
      "lam.getT0" => "laminate thermal loading undefined.",
      "lam.calcResponse(db, 0.0, Pelomarix::ClaLoad.new)\nlam.getPliesH" =>
        "laminate moisture loading undefined.",
      "lam.getPliesStrainsWrtLamAxes" => "first argument must be a restitution angle" }
      .each { |call, message| core_failure(message) { call } }
    lines = printed("ld = Pelomarix::ClaLoad.new\nld.setMembrane([1.0, 0.0, 0.0], \"UNDEF\", " \
                    "\"FM\", \"FM\")\nlam.calcResponse(db, 0.0, ld)")
    assert_includes lines, "   all component types of Load must be set."
    lines = printed("lam.getPliesStrains(1.5)")
    assert_includes lines, "   invalid argument"
    refute_includes lines, "Usage :"
  end

  # --- criteria ---------------------------------------------------------------

  def test_criteria
    lam = laminate([0.0, 90.0])
    lam.calcResponse(@db, 0.0, membrane_load(1.0e5), true, false, true)
    names, rows = lam.getFailureIndices(@db, %w[MaxStress bogus TsaiWu MaxStress])
    assert_equal %w[MaxStress TsaiWu MaxStress], names
    assert_equal [[0, "Inf"], [0, "Sup"], [1, "Inf"], [1, "Sup"]], rows.map { |r| r[0, 2] }
    assert_equal [5], rows.map(&:size).uniq
    fi = rows.map { |r| r[2] }

    rf_names, rf_rows = lam.getReserveFactors(@db, "MaxStress", 2.0, [1, "Sup"])
    assert_equal ["MaxStress"], rf_names
    assert_equal [[1, "Sup"]], rf_rows.map { |r| r[0, 2] }
    assert_in_delta 1.0 / (2.0 * fi[3]), rf_rows[0][2], rf_rows[0][2] * 1e-5

    worst = fi.each_with_index.max_by { |v, i| [v, -i] }[1]
    assert_equal [["MaxStress", *rows[worst][0, 2]]],
                 lam.getMaxFailureIndices(@db, "MaxStress").map { |r| r[0, 3] }
    min = lam.getMinReserveFactors(@db, ["MaxStress"], 1.0)
    assert_equal rows[worst][0, 2], min[0][1, 2]

    # Without a database, the laminate's own allowables.
    lam.insertAllowables({ "s1t" => 1.0, "s1c" => 1.0, "s2t" => 1.0, "s2c" => 1.0,
                           "s12" => 1.0 })
    refute_equal fi, lam.getFailureIndices("MaxStress")[1].map { |r| r[2] }

    # Interlaminar shear is computed at ply bottoms: the placeholders of the
    # other positions are never critical.
    ld = membrane_load(0.0)
    ld.setOutOfPlane([1.0e4, 0.0], "FM", "FM")
    lam.calcResponse(@db, 0.0, ld, true, true, true)
    _, ilss = lam.getReserveFactors(@db, ["Ilss"], 1.0)
    assert_equal [f32(1.0e20)], ilss.reject { |r| r[1] == "Inf" }.map { |r| r[2] }.uniq
    bottoms = ilss.select { |r| r[1] == "Inf" }
    [[lam.getMaxReserveFactors(@db, ["Ilss"], 1.0), bottoms.max_by { |r| r[2] }],
     [lam.getMinReserveFactors(@db, ["Ilss"], 1.0), bottoms.min_by { |r| r[2] }]]
      .each { |rows, expected| assert_equal [["Ilss", *expected]], rows }
    fi_bottoms = lam.getFailureIndices(@db, "Ilss", [0, "Inf"], [1, "Inf"])[1]
    assert_equal [["Ilss", *fi_bottoms.min_by { |r| r[2] }]], lam.getMinFailureIndices(@db, "Ilss")
    assert_equal [["Ilss", *fi_bottoms.max_by { |r| r[2] }]], lam.getMaxFailureIndices(@db, "Ilss")

    assert_equal [[], nil], lam.getDerived(@db, ["TsaiWu"], [5, "Mid"])
    assert_equal [[], [[0, "Mid"]]], lam.getDerived(@db, ["TsaiWu"], [0, "Mid"])
    assert_nil lam.getMaxDerived(@db, ["TsaiWu"])
    assert_equal ["VonMises2D"], lam.getDerived(["VonMises2D"])[0]
  end

  def test_criteria_refusals
    core_failure("invalid number of critical plies") do
      "lam.calcResponse(db, 0.0, Pelomarix::ClaLoad.new, true)\nlam.getMaxFailureIndices(\"MaxStress\", 1)"
    end
    core_failure("laminate mechanical loading undefined.") { "lam.getReserveFactors(\"MaxStress\", 1.0)" }
    # The extremes are the laminate's own: without a response each reports
    # under its own core operation.
    { "getMaxFailureIndices(\"MaxStress\")" => "getPliesMaxFI",
      "getMinFailureIndices(\"MaxStress\")" => "getPliesMinFI",
      "getMaxReserveFactors(\"MaxStress\", 1.0)" => "getPliesMaxRF",
      "getMinReserveFactors(\"MaxStress\", 1.0)" => "getPliesMinRF",
      "getMaxDerived(\"TsaiWu\")" => "getPliesMaxSD",
      "getMinDerived(\"TsaiWu\")" => "getPliesMinSD" }.each do |call, core|
      lines = printed("lam.#{call}").map { |l| l.sub(/:\d+\)/, ":N)").sub(/:\d+$/, ":N") }
      assert_includes lines, "Error in function laminate::#{core} (CLA/laminate/laminateGet:N) :", call
      assert_includes lines, "   in function :  laminate::#{core}(...)", call
      refute(lines.any? { |l| l.include?("laminate::getPliesFI") || l.include?("laminate::getPliesRF") ||
                              l.include?("laminate::getPliesSD") }, call)
    end
    lines = printed("lam.getReserveFactors(db, [\"MaxStress\"], 1)")
    assert_includes lines, "   \"FoS\" argument must be a Real object."
    assert_includes lines, "Problems detected in cClaLam_getReserveFactors"
    refute_includes lines, "Usage :"
    assert_includes printed("lam.getFailureIndices(db)"), "Problems detected in cClaLam_getFailureIndices"
  end

  # --- finite-element calculations ----------------------------------------------

  def shell_forces(entries)
    res = Result.new
    res.Name = "forces"
    res.TensorOrder = 2
    entries.each { |(elem, node), vals| res.insert([elem, node], [-9999] + vals) }
    res
  end

  def test_finite_element_response
    lam = laminate([0.0, 90.0])
    ld = ClaLoad.new
    ld.setMembrane([0.0, 0.0, 0.0], "femFM", "femFM", "femFM")
    ld.setShellForces(shell_forces([[[1, 10], [100.0, 20.0, 0.0, 5.0, 0.0, 0.0]],
                                    [[2, 20], [50.0, 0.0, 0.0, 0.0, 0.0, 0.0]]]))
    assert_equal({}, lam.calcFiniteElementResponse(@db, 0.0, ld, [false, false, false]))
    out = lam.calcFiniteElementResponse(@db, 0.0, ld, [true, false, false], "Shell Forces",
                                        ["Stress Tensor", "Shell Moments"], 1.0,
                                        [["fi", "MaxStress", "FI"]])
    assert_equal ["Shell Forces", "Stress Tensor", "fi"], out.keys.sort
    out.each_value { |r| assert_instance_of Result, r }
    assert_equal 2, out["Shell Forces"].Size
    assert_equal 4, out["Stress Tensor"].Size
    assert_equal 2, out["fi"].Size
    # The receiver holds the response of the last element.
    assert_in_delta 50.0, lam.getNormalForces[0], 1e-3
    assert_equal({}, lam.calcFiniteElementResponse(@db, 0.0, ClaLoad.new, [true, true, true]))
  end

  def test_finite_element_criteria
    lam = laminate([0.0, 90.0])
    stresses = Result.new
    stresses.TensorOrder = 2
    stresses.insert([1, 10, 1, 101], [-9999, 1.0e8, 0.0, 0.0, 0.0, 0.0, 0.0])
    stresses.insert([1, 10, 2, 103], [-9999, 3.0e7, 0.0, 0.0, 0.0, 0.0, 0.0])
    out = lam.calcFiniteElementCriteria(@db, stresses, 1.0, ["fi", "MaxStress", "FI", false, true])
    assert_equal ["fi"], out.keys
    assert_equal 2, out["fi"].Size
  end

  def test_finite_element_refusals
    db_ld = "ld = Pelomarix::ClaLoad.new\nforces = Pelomarix::Result.new\nforces.TensorOrder = 2\n" \
            "forces.insert([1, 1], [-9999, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0])\nld.setShellForces(forces)\n"
    assert_equal ["Error in function cClaLam_calcFiniteElementResponse :",
                  "   \"FoS\" argument must be a Real object.", "Usage :",
                  "   lam.calcFiniteElementResponse(ClaDB,Angle,LD,BPlies,...)",
                  "Problems detected in cClaLam_calcFiniteElementResponse"] +
                 trace("cClaLam_calcFiniteElementResponse"),
                 printed("#{db_ld}lam.calcFiniteElementResponse(db, 0.0, ld, [true, true, true], [], [], 1)")
    lines = printed("#{db_ld}lam.calcFiniteElementResponse(db, 0.0, ld, [true, true], " \
                    "[\"Shell Forces\"])")
    assert_includes lines, "   \"bPlies\" vector must have three components"
    assert_equal ["   in function : cClaLam_calcFiniteElementResponse ",
                  "   error type :  unspecified (undetected)",
                  "Error caught in :  CLA/RUBY/claLam_wrapper:N",
                  "   in function :  cClaLam_calcFiniteElementResponse", "   with message :  ",
                  "raised"], lines[-6..]
    assert_equal ["Usage :", "   lam.calcFiniteElementCriteria(ClaDB,InRes,FoS,FiRfResReq)",
                  "Problems detected in cClaLam_calcFiniteElementCriteria"] +
                 trace("cClaLam_calcFiniteElementCriteria"),
                 printed("lam.calcFiniteElementCriteria(db, nil, 1.0)")
    lines = printed("r = Pelomarix::Result.new\nr.TensorOrder = 1\n" \
                    "lam.calcFiniteElementCriteria(db, r, 1.0, [\"fi\", \"MaxStress\", \"FI\"])")
    assert_includes lines, "   Order of inRes tensor must be 2"
    assert_equal "raised", lines.last
  end
end
