require "test_helper"
require "Pelomarix"
require "cla_fixtures"

class ClaLoadTest < Minitest::Test
  include PelomarixScript
  include Pelomarix
  include ClaFixtures

  SHELL_RESULTS = %w[Forces Moments Strains Curvatures Temperatures Moistures].freeze

  def thermal(inf, sup)
    ld = ClaLoad.new
    ld.setT("noFem", inf, sup)
    ld
  end

  # Runs the calls on a new load in a child process: the lines printed and
  # whether each call raised.
  def failing_calls(calls)
    script_lines(<<~RUBY)
      ld = Pelomarix::ClaLoad.new
      #{calls.inspect}.each do |meth, args|
        begin
          ld.send(meth, *args)
          puts "\#{meth} returned"
        rescue Exception
          puts "\#{meth} raised"
        end
      end
      p ld.getTinf, ld.isTdefined, ld.getMembrane, ld.getOutOfPlane
    RUBY
  end

  def test_new_load
    ld = ClaLoad.new
    assert_nil ld.Id
    assert_equal [[0.0, 0.0, 0.0], "FM", "FM", "FM"], ld.getMembrane
    assert_equal [[0.0, 0.0], "FM", "FM"], ld.getOutOfPlane
    refute ld.isTdefined
    refute ld.isHdefined
    ld.Id = [1, "a"]
    assert_equal [1, "a"], ld.Id
  end

  def test_thermal_and_moisture_loadings
    ld = ClaLoad.new
    ld.setT("noFem", 20.0)
    assert_equal [20.0, 20.0, true], [ld.getTinf, ld.getTsup, ld.isTdefined]
    [nil, ""].each do |name|
      ld.unsetT
      ld.setT(name, 20.0, 30.0)
      assert ld.isTdefined
    end
    ld.setT("fem", 1.0)
    ld.unsetT
    refute ld.isTdefined
    assert_equal 1.0, ld.getTinf
    ld.setH("noFem", 0.5, 1.5)
    assert_equal [0.5, 1.5, true], [ld.getHinf, ld.getHsup, ld.isHdefined]
    ld.unsetH
    refute ld.isHdefined
  end

  def test_refused_loadings_leave_the_load
    lines = failing_calls([[:setT, ["noFem", 5.0]], [:setT, ["FM", 1.0]], [:setT, ["noFem", 20]],
                           [:setT, ["noFem"]], [:setT, ["noFem", 1.0, 2.0, 3.0]],
                           [:setMembrane, [[1.0, 2.0]]], [:setOutOfPlane, [[1.0, 2.0, 3.0]]],
                           [:setMembrane, []], [:setOutOfPlane, [[1.0, 2.0], "FM", "FM", "FM"]]])
    assert_equal ["setT returned"] + ["setT raised"] * 4 + ["setMembrane raised", "setOutOfPlane raised"] * 2,
                 lines.grep(/ (returned|raised)$/)
    assert_equal ["5.0", "true", '[[0.0, 0.0, 0.0], "FM", "FM", "FM"]', '[[0.0, 0.0], "FM", "FM"]'], lines.last(4)
    assert_equal 4, lines.count("   invalid number of arguments.")
    assert_includes lines, "   invalid load type"
    assert_includes lines, "   \"Tinf\" argument must be a Real object."
    assert_equal 2, lines.count("   invalid size for argument vector")
    assert_empty lines.grep(/^Usage/)
  end

  def test_components
    ld = ClaLoad.new
    ld.setMembrane([1.0, 2.0, 3.0])
    assert_equal [[1.0, 2.0, 3.0], "FM", "FM", "FM"], ld.getMembrane
    ld.setMembrane([1.0, 2.0, 3.0], "SC")
    assert_equal [[1.0, 2.0, 3.0], "SC", "FM", "FM"], ld.getMembrane
    # A type name outside the table is refused, the load left as it was.
    assert_raises(Exception) { ld.setFlexural([7.0, 8.0, 9.0], "XYZ") }
    ld.setFlexural([1.0, 2.0, 3.0], "UNDEF")
    assert_equal [[1.0, 2.0, 3.0], "UNDEF", "FM", "FM"], ld.getFlexural
    ld.setOutOfPlane([5.0, 6.0], "SC", "NS")
    assert_equal [[5.0, 6.0], "SC", "NS"], ld.getOutOfPlane
    assert_equal [[1.0, 2.0, 3.0], "SC", "FM", "FM"], ld.getMembrane
  end

  def test_linear_combination
    a = thermal(30.0, 40.0)
    a.setMembrane([1.0, 2.0, 3.0])
    b = ClaLoad.new
    b.setMembrane([10.0, 0.0, 0.0])
    r = ClaLoad.new
    r.Id = 7
    r.setH("noFem", 1.0, 1.0)
    r.setToCombili(20.0, 0.0, [2.0, 1.0], [a, b])
    assert_equal 7, r.Id
    assert_equal [40.0, 60.0], [r.getTinf, r.getTsup]
    refute r.isHdefined
    assert_equal [[12.0, 4.0, 6.0], "FM", "FM", "FM"], r.getMembrane

    # The receiver among its own operands counts with its values before the call.
    r.setToCombili(20.0, 0.0, [1.0, 1.0], [r, r])
    assert_equal [60.0, 100.0], [r.getTinf, r.getTsup]
    assert_equal [24.0, 8.0, 12.0], r.getMembrane[0]
    r.setToCombili(20.0, 0.0, 0.5, r)
    assert_equal [40.0, 60.0], [r.getTinf, r.getTsup]

    assert_nil r.setToCombili(0.0, 0.0, [], [])
    assert_equal 7, r.Id
    refute r.isTdefined
    assert_equal [0.0, 0.0, 0.0], r.getMembrane[0]
  end

  def test_refused_combinations_leave_the_receiver
    lines = script_lines(<<~RUBY)
      r = Pelomarix::ClaLoad.new
      r.setT("noFem", 1.0, 2.0)
      r.setMembrane([1.0, 1.0, 1.0])
      sc = Pelomarix::ClaLoad.new
      sc.setMembrane([1.0, 1.0, 1.0], "SC")
      fem = Pelomarix::ClaLoad.new
      fem.setT("fem", 1.0)
      [[[1.0, 2.0], [r]], [[1.0, 1.0], [r, sc]], [[1.0], [fem]], [[1.0], [r, 1]], [[1], "x"]].each do |f, l|
        begin
          r.setToCombili(0.0, 0.0, f, l)
        rescue Exception
          p [r.getTinf, r.getTsup, r.getMembrane]
        end
      end
      begin; r.setToCombili(0, 0.0, [1.0], [r]); rescue Exception; end
    RUBY
    assert_equal 5, lines.count('[1.0, 2.0, [[1.0, 1.0, 1.0], "FM", "FM", "FM"]]')
    ["   incompatible sizes", "   incompatible component types",
     "   no finite element components are accepted in load object",
     "   \"Load\" argument must be a CLA::Load object.",
     "   \"Elems\" argument must be an Array of Load objects.",
     "   \"RefT\" argument must be a Real object."].each { |l| assert_includes lines, l }
  end

  def test_shell_results_are_copies
    ld = ClaLoad.new
    SHELL_RESULTS.each do |kind|
      assert_nil ld.send("getShell#{kind}Copy")
      res = Result.new
      assert_nil ld.send("setShell#{kind}", res)
      a = ld.send("getShell#{kind}Copy")
      b = ld.send("getShell#{kind}Copy")
      assert_instance_of Result, a
      refute_same a, b
      refute_same res, a
    end
    copy = ld.clone
    SHELL_RESULTS.each do |kind|
      ld.send("clearShell#{kind}")
      assert_nil ld.send("getShell#{kind}Copy")
      assert_nil ld.send("clearShell#{kind}")
      assert_instance_of Result, copy.send("getShell#{kind}Copy")
    end
    res = Result.new
    res.TensorOrder = 2
    res.insert([1, "NONE"], ["elemCS", 1.0, 2.0, 0.0, 3.0, 0.0, 0.0])
    ld.setShellForces(res)
    res.insert([2, "NONE"], ["elemCS", 1.0, 2.0, 0.0, 3.0, 0.0, 0.0])
    held = ld.getShellForcesCopy
    assert_equal [1, 2], [held.Size, res.Size]
    held.clearData
    assert_equal 1, ld.getShellForcesCopy.Size
    assert_equal res.getData.first, ld.getShellForcesCopy.getData.first

    lines = script_lines(<<~RUBY)
      begin; Pelomarix::ClaLoad.new.setShellForces(Pelomarix::ClaLoad.new); rescue Exception; end
    RUBY
    assert_includes lines, "   \"res\" argument must be a Result object."
  end

  def test_units
    ld = ClaLoad.new
    ld.setMembrane([1.0e3, 0.0, 0.0])
    default = ld.getUnits
    ld.setUnits({ "L" => "mm" })
    assert_equal default.merge("L" => "mm"), ld.getUnits
    assert_equal 1.0e3, ld.getMembrane[0][0]
    ld.setUnits({ "F" => "kN" })
    ld.changeUnits({ "L" => "mm" })
    assert_equal default.merge("L" => "mm"), ld.getUnits
    # kN/mm to N/mm
    assert_in_delta 1.0e6, ld.getMembrane[0][0], 1.0e-6 * 1.0e6
  end

  def test_neutral_lines
    ld = thermal(20.0, 30.0)
    ld.Id = "L1"
    ld.setUnits({ "L" => "mm" })
    ld.setMembrane([1.0, 2.0, 3.0], "SC", "NS", "FM")
    ld.setT("fem", 1.0)
    lines = ld.getNeutralLines
    assert_equal ["BEGIN Load", "   ID=[\"L1\"]"], lines.first(2)
    assert_equal "END Load", lines.last
    assert_empty lines.grep(/Tinf/)
    back = ClaLoad.new
    back.setShellForces(Result.new)
    back.initWithNeutralLines(lines)
    assert_equal ["L1", "mm", [[1.0, 2.0, 3.0], "SC", "NS", "FM"]], [back.Id, back.getUnits["L"], back.getMembrane]
    assert_nil back.getShellForcesCopy
    refute back.isTdefined
    out = script_lines(<<~RUBY)
      begin; Pelomarix::ClaLoad.new.initWithNeutralLines(["BEGIN Load", "END Load"]); rescue Exception; end
    RUBY
    assert_includes out, "   too small number of lines to defined a Load"
  end

  def test_registration_arities
    assert_raises(ArgumentError) { ClaLoad.new.setToCombili(0.0, 0.0, []) }
    assert_equal(-1, ClaLoad.instance_method(:setT).arity)
    assert_equal 4, ClaLoad.instance_method(:setToCombili).arity
    assert_instance_of ClaLoad, Class.new(ClaLoad).new
  end
end
