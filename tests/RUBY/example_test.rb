require "test_helper"
require "Pelomarix"

# The laminate example runs to its end on the extension under test.
class ExampleTest < Minitest::Test
  include PelomarixScript

  EXAMPLE = File.expand_path("../../examples/laminate.rb", __dir__)

  def test_laminate_example_runs
    out, status = Open3.capture2e(RUBY, EXAMPLE)
    assert status.success?, out
    lines = out.lines.map(&:chomp)
    assert_includes lines, "Laminate database example"
    assert_includes lines, "   material T300/914 (orthotropic): E1=130000.0 E2=9000.0 G12=5000.0 nu12=0.3"
    assert_equal ["   load bending", "   load cooldown", "   load tension"], lines.grep(/^   load /)
    # A quasi-isotropic laminate: the same in-plane modulus at 0 and 45 degrees.
    assert_equal 2, lines.count("   E_xx        5.0423e+04")
    assert_includes lines, "      TsaiWu     FI   0.6782 at ply 3 Inf   RF     0.916 at ply 3 Inf"
    ["MaxStress FI", "Ply TsaiWu FI", "TsaiWu FI", "TsaiWu RF", "Average Strain Tensor", "Hashin FI"].each do |name|
      assert_includes lines, "   #{name}:"
    end
    assert_includes lines, "      element 2 ply    4 Bottom     1.3050"
    assert_empty lines.grep(/^Error/)
  end
end
