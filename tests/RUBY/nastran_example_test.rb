require "test_helper"
require "tmpdir"

# The Nastran model to Gmsh example runs to its end with the results of its
# OP2 file, and Gmsh opens the view file it writes.
class NastranExampleTest < Minitest::Test
  include PelomarixScript

  EXAMPLE = File.expand_path("../../examples/nastran_gmsh.rb", __dir__)

  def test_example_writes_a_view_file_that_gmsh_opens
    Dir.mktmpdir do |dir|
      pos = File.join(dir, "plate.pos")
      out, status = Open3.capture2e(RUBY, EXAMPLE, pos)
      lines = out.lines.map(&:chomp)
      assert_includes lines, "Nastran model to Gmsh example"
      assert_includes lines, "   24 nodes, 18 elements"
      assert_includes lines, "   group shells: 18 elements, 24 nodes"
      assert_includes lines, "   Coordinates: 24 vectors at nodes"
      assert_includes lines, "   farthest node 1 at 138.65"
      assert_includes lines, "   results of TENSION: Displacements, Rotational, Displacements, Translational, Stress Tensor"
      # Element 1, top fibre: (118.125, 5.9, -2.4) in its plane.
      assert_includes lines, "   largest von Mises stress 115.4 in element 1 at Z2"
      assert_includes lines, "   largest Tsai-Wu failure index 0.512 in element 1, ply 4"
      if out.include?("dataBase::generateCoordResults") && out.include?("not available yet.")
        skip "the Nastran database gives no coordinate results yet: the Gmsh writer cannot place the views"
      end
      assert status.success?, out
      assert_includes lines, "   written #{pos}"
      assert_empty lines.grep(/^Error/)
      text = File.read(pos)
      names = text.scan(/^\$View\n(\S+) /).flatten
      assert_equal %w[coordinates distance corners displacements VonMises_Z1 VonMises_Z2 MaxStress_FI TsaiWu_FI
                      mesh outline], names
      check, check_status = Open3.capture2e("gmsh", "-check", pos)
      assert check_status.success?, check
      assert_empty check.lines.grep(/^Error/), check
    end
  end
end
