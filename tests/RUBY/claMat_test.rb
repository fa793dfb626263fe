require "test_helper"
require "Pelomarix"
require "cla_fixtures"

class ClaMatTest < Minitest::Test
  include PelomarixScript
  include Pelomarix
  include ClaFixtures

  ANGLE_GETTERS = {
    getStiffness: 6, getCompliance: 6, getInPlaneStiffness: 3, getInPlaneCompliance: 3,
    getOOPSStiffness: 2, getOOPSCompliance: 2, getInPlaneLambdaT: 2, getInPlaneLambdaH: 2,
    getInPlaneAlfa: -3, getInPlaneBeta: -3, getInPlaneAlfaE: -3, getInPlaneBetaE: -3,
    getOOPSAlfa: -2, getOOPSBeta: -2, getOOPSAlfaG: -2, getOOPSBetaG: -2
  }.freeze

  def test_new_material
    m = ClaMat.new
    assert_equal [0, "NONE"], [m.Type, m.TypeName]
    assert_nil m.Id
    assert_equal({}, m.getDataModuli)
    assert_equal [0.0, 0.0, 0.0], [m.getRho, m.getCp, m.getRhoCp]
    assert_equal Array.new(6) { Array.new(6, 0.0) }, m.getStiffness
    assert_equal Array.new(6) { Array.new(6, 0.0) }, m.getCompliance
    assert_equal [[f32(1e-25), 0.0], [0.0, f32(1e-25)]], m.getInPlaneLambdaT
  end

  def test_type_assignment
    m = ClaMat.new
    [["orthotropic", 2], [2, 2], ["isotropic", 1], ["anisotropic", 3], ["Orthotropic", 0],
     [nil, 0], ["NONE", 0], [0, 0], [7, 0]].each do |value, code|
      m.Type = value
      assert_equal code, m.Type, value.inspect
    end
    m.Type = 2
    assert_equal "orthotropic", m.TypeName
    # A name that holds a zero byte is refused, the type as it was.
    assert_raises(Exception) { m.Type = "isotropic\0" }
    assert_equal 2, m.Type
    lines = script_lines(<<~RUBY)
      m = Pelomarix::ClaMat.new
      [2.0, :iso, 2**40].each { |v| begin; m.Type = v; rescue Exception; puts "raised"; end }
      puts m.Type
    RUBY
    assert_equal 3, lines.count("raised")
    assert_equal 3, lines.count("Problems detected in cClaMat_setType")
    assert_empty lines.grep(/argument must be/)
    assert_equal "0", lines.last
  end

  def test_data_families_merge_fill_and_read
    m = ClaMat.new
    assert_nil m.insertModuli({})
    m.Type = "orthotropic"
    m.insertCTEs({ "alfa1" => 1.0e-6 })
    m.insertCTEs({ "alfa2" => 2.0e-5, "unknown" => 3.0 })
    assert_equal %w[alfa1 alfa2], m.getDataCTEs.keys
    m.fillCTEs({ "alfa3" => 3.0e-5 })
    assert_equal({ "alfa3" => f32(3.0e-5) }, m.getDataCTEs)
    m.fillCTEs({})
    assert_equal({}, m.getDataCTEs)

    m.fillModuli(MODULI)
    assert_equal MODULI.keys.sort, m.getDataModuli.keys
    assert_equal f32(130.0e9), m.getDataModuli["E1"]
    m.clearModuli
    assert_equal({}, m.getDataModuli)

    m.fillThermalData({ "rho" => 1600.0, "Cp" => 900.0 })
    assert_equal [1600.0, 900.0, f32(1600.0 * 900.0)], [m.getRho, m.getCp, m.getRhoCp]
    m.fillMoistureData({ "lambdaH1" => 1.0 })
    assert_equal({ "lambdaH1" => 1.0 }, m.getMoistureData)

    data = m.getDataAllowables
    data["s1t"] = 1.0
    assert_equal({}, m.getDataAllowables)
  end

  def test_allowables_are_accepted_without_type
    m = ClaMat.new
    m.insertAllowables({ "s1t" => 1.5e9, "bogus" => 1.0 })
    assert_equal({ "s1t" => 1.5e9 }, m.getDataAllowables)
    m.fillAllowables({ "s12" => 7.0e7 })
    assert_equal({ "s12" => 7.0e7 }, m.getDataAllowables)
  end

  def test_refused_insert_and_fill_leave_the_material
    lines = script_lines(<<~RUBY)
      require "cla_fixtures"
      include ClaFixtures
      m = orthotropic(1)
      m.Type = 0
      [:insertModuli, :fillModuli].each do |meth|
        begin
          m.send(meth, { "E1" => 1.0 })
        rescue Exception
          puts "\#{meth} raised, \#{m.getDataModuli.size} moduli left"
        end
      end
      { insertCTEs: "CTEs", insertCMEs: "CMEs", fillThermalData: "thermal data",
        insertMoistureData: "Moisture data" }.each do |meth, _|
        begin; m.send(meth, { "x" => 1.0 }); rescue Exception; end
      end
      begin; m.insertModuli({ "E1" => 70000 }); rescue Exception; end
    RUBY
    assert_includes lines, "insertModuli raised, 9 moduli left"
    assert_includes lines, "fillModuli raised, 9 moduli left"
    ["moduli", "CTEs", "CMEs", "thermal data", "Moisture data"].each do |family|
      assert_includes lines, "   This material type cannot receive #{family}"
    end
    assert_includes lines, "   \"DATA\" argument must be a Hash(String,Float) object."
  end

  def test_units_relabel_and_convert
    m = orthotropic(1)
    default = m.getUnits
    assert_equal %w[E F L M T W t], default.keys
    m.setUnits({ "L" => "mm" })
    assert_equal "mm", m.getUnits["L"]
    assert_equal f32(130.0e9), m.getDataModuli["E1"]
    # Clearing the allowables leaves the material's units as they are.
    m.clearAllowables
    assert_equal "mm", m.getUnits["L"]

    m.setUnits({ "L" => "mm" })
    m.changeUnits({ "F" => "kN" })
    assert_equal default.merge("F" => "kN"), m.getUnits
    # N/mm2 to kN/m2
    assert_in_delta 130.0e9 * 1.0e3, m.getDataModuli["E1"], 1.0e-6 * 130.0e12
  end

  def test_neutral_lines
    lines = script_lines(<<~RUBY)
      begin; Pelomarix::ClaMat.new.getNeutralLines; rescue Exception; puts "raised"; end
      m = Pelomarix::ClaMat.new
      m.Id = 4
      m.fillModuli({}) rescue nil
      begin; m.initWithNeutralLines([]); rescue Exception; puts "raised"; end
      puts m.Id.inspect, m.Type
    RUBY
    assert_includes lines, "   invalid material type"
    assert_includes lines, "   too small number of lines to defined a Material"
    # The refused block leaves the material as it was.
    assert_equal %w[raised raised 4 0], lines.grep(/^(raised|nil|\d)$/)

    m = orthotropic([3, "T300"])
    m.fillAllowables({ "s1t" => 1.5e9 })
    out = m.getNeutralLines
    assert_equal ["BEGIN Material", "END Material"], [out.first, out.last]
    back = ClaMat.new
    back.initWithNeutralLines(out)
    assert_equal [[3, "T300"], 2], [back.Id, back.Type]
    assert_equal m.getDataModuli, back.getDataModuli
    assert_equal m.getDataAllowables, back.getDataAllowables
  end

  def test_angle_getters
    m = orthotropic(1)
    m.fillCTEs({ "alfa1" => -3.0e-7, "alfa2" => 2.8e-5 })
    m.fillThermalData({ "lambdaT1" => 5.0, "lambdaT2" => 0.5 })
    ANGLE_GETTERS.each do |getter, size|
      at0 = m.send(getter)
      assert_equal at0, m.send(getter, 0.0), getter
      if size.positive?
        assert_equal [size] * size, at0.map(&:size), getter
      else
        assert_equal(-size, at0.size, getter)
      end
    end
    s0 = m.getInPlaneStiffness
    s90 = m.getInPlaneStiffness(90.0)
    assert_in_delta s0[0][0], s90[1][1], 1.0e-5 * s0[0][0]
    assert_in_delta s0[1][1], s90[0][0], 1.0e-5 * s0[0][0]
    assert_equal s0, m.getInPlaneStiffness, "earlier results stay as they were"
    s0[0][0] = 1.0
    refute_equal 1.0, m.getInPlaneStiffness[0][0]
    lines = script_lines("begin; Pelomarix::ClaMat.new.getStiffness(Float::NAN); " \
                         "rescue Exception; puts \"refused\"; end")
    assert_includes lines, "   invalid angle"
    assert_equal "refused", lines.last
  end

  def test_angle_getter_usage
    lines = script_lines(<<~RUBY)
      m = Pelomarix::ClaMat.new
      [[0], [1.0, 2.0], ["a"]].each do |args|
        begin; m.getInPlaneStiffness(*args); rescue Exception; end
      end
    RUBY
    usage = ["Usage :", "   mat.getInPlaneStiffness()", "   OR mat.getInPlaneStiffness(Angle)"]
    assert_equal 3, lines.each_cons(3).count { |l| l == usage }
    assert_equal 2, lines.count("   \"Angle\" argument must be a Real object.")
    assert_equal 3, lines.count("Problems detected in cClaMat_getInPlaneStiffness")
  end

  def test_clone_and_subclasses
    m = orthotropic(1)
    copy = m.clone
    copy.Id = 2
    assert_equal 1, m.Id
    sub = Class.new(ClaMat)
    assert_instance_of ClaMat, sub.new
    assert_instance_of ClaMat, sub.new.clone
    assert_raises(TypeError) { sub.allocate }
  end
end
