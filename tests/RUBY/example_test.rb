require "test_helper"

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
    assert_empty lines.grep(/^Error/)
  end
end
