require "test_helper"
require "Pelomarix"

# The examples run to their end on the extension under test, with their
# results.
class ExampleTest < Minitest::Test
  include PelomarixScript

  EXAMPLES = File.expand_path("../../examples", __dir__)
  EXAMPLE = File.join(EXAMPLES, "laminate.rb")

  def run_example(name)
    out, status = Open3.capture2e(RUBY, File.join(EXAMPLES, name))
    assert status.success?, out
    lines = out.lines.map(&:chomp)
    assert_empty lines.grep(/^Error/)
    lines
  end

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

  # Each example prints what it shows; a few of its lines, values included.
  # The laminate built in Ruby checks its A11 against the hand formula
  # itself, and fails when they differ.
  def test_other_examples_run
    {
      "laminate_ruby.rb" => ["   units: F=N L=mm M=t", "   E_xx        6.9830e+04",
                             "      TsaiWu     FI   0.4639 at ply 1 Inf"],
      "samcef_desfac.rb" => ["   material Alu: elements 101, 102, 103, 104, 105, 106",
                             "   group clamped: 2 elements, 6 nodes",
                             "   load cases: Load Case 1, Load Case 2",
                             "      element 101    157.50    22.27     7.50"],
      "nastran_xdb.rb" => ["   load cases: TENSION; sub-cases: Statics",
                           "   8 displacements; largest 7.3504e-02 at node 2",
                           "      element 13 Z2   114.63"]
    }.each do |name, expected|
      lines = run_example(name)
      expected.each { |line| assert_includes lines, line, name }
    end
  end
end
