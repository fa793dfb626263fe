require "test_helper"
require "Pelomarix"
require "cla_fixtures"

# What the laminate classes refuse from scripts instead of handing back NaN,
# infinite or silently converted values.
class ClaRefusalsTest < Minitest::Test
  include PelomarixScript
  include ClaFixtures

  # Runs code after the fixtures; prints "refused" when it raised.
  def refused(code)
    script_lines(<<~RUBY)
      require "cla_fixtures"
      include ClaFixtures
      begin
        #{code}
        puts "passed"
      rescue Exception
        puts "refused"
      end
    RUBY
  end

  def test_moduli_that_leave_the_stiffness_undefined
    lines = refused(<<~RUBY)
      m = orthotropic("weak")
      m.fillModuli(MODULI.merge("E2" => 0.0))
      m.getInPlaneStiffness
    RUBY
    assert_includes lines, "   moduli of material weak give an undefined stiffness"
    assert_equal "refused", lines.last
  end

  def test_angles_that_are_no_number
    [["orthotropic(1).getInPlaneCompliance(Float::NAN)", "invalid angle"],
     ["db = cross_ply_db\nlam = db.getLaminateCopy(1)\nlam.calcLaminateProperties(db)\n" \
      "lam.get_ABBD(Float::INFINITY)", "invalid angle"]].each do |code, message|
      lines = refused(code)
      assert_includes lines, "   #{message}", code
      assert_equal "refused", lines.last, code
    end
  end

  def test_an_unknown_unit_name_converts_nothing
    lines = refused(<<~RUBY)
      db = cross_ply_db
      before = db.getNeutralLines
      begin
        db.changeUnitsAllEntities({ "L" => "mmm" })
      rescue Exception
        puts(db.getNeutralLines == before ? "unchanged" : "changed")
        raise
      end
    RUBY
    assert_includes lines, "   unknown unit \"mmm\" for \"L\""
    assert_equal %w[unchanged refused], lines.last(2)
  end
end
