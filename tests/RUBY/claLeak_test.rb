require "test_helper"

# Under the sanitizers, failed calls and early exits from the iterators of
# the laminate classes run with leak detection on: no leak may be allocated
# by the project's code (what the interpreter leaves at exit is not looked at).
class ClaLeakTest < Minitest::Test
  OWN_FRAME = %r{/src/(COMMON|CLA)/}

  def setup
    skip "leak detection needs the sanitizer build" unless ENV.fetch("LD_PRELOAD", "").include?("asan")
  end

  def project_leaks(code)
    # No alternate signal stack: the interpreter frees the ones of its idle
    # threads before the sanitizer unmaps them (see tests/RUBY/CMakeLists.txt).
    env = { "ASAN_OPTIONS" => "detect_leaks=1:exitcode=0:use_sigaltstack=0" }
    out, status = Open3.capture2e(env, PelomarixScript::RUBY, "-e", "require \"cla_fixtures\"\ninclude ClaFixtures\n#{code}")
    assert status.success?, out
    out.split(/\n\n/).select do |block|
      next false unless block.include?("leak of")
      frames = block.lines.grep(/^\s+#\d+ /)
      first = frames.find { |f| !f.include?("libsanitizer") && !f.include?("/usr/include/c++/") }
      !first.nil? && first.match?(OWN_FRAME)
    end
  end

  def test_failed_calls_and_early_exits_leak_nothing
    assert_equal [], project_leaks(<<~RUBY)
      db = cross_ply_db
      ld = Pelomarix::ClaLoad.new
      ld.setShellForces(Pelomarix::Result.new)
      db.insertLoad(ld)
      mat = db.getMaterialCopy("T300")
      50.times do
        db.each_material { break }
        catch(:out) { db.each_laminate { throw :out } }
        begin; db.each_load { raise "x" }; rescue; end
        begin; db.each_load; rescue LocalJumpError; end
        begin; db.getMaterialCopy("absent"); rescue Exception; end
        begin; db.writeNeutral("/nonexistent/dir/x"); rescue Exception; end
        begin; db.initWithNeutralLines(["version=1;2;0", "BEGIN Material"]); rescue Exception; end
        db = cross_ply_db
        db.insertLoad(ld)
        m = mat.clone
        m.Type = 0
        begin; m.fillModuli({ "E1" => 1.0 }); rescue Exception; end
        begin; m.getStiffness(1, 2); rescue Exception; end
        l = ld.clone
        begin; l.setToCombili(0.0, 0.0, [1.0, 1.0], [l]); rescue Exception; end
        begin; l.setMembrane([1.0]); rescue Exception; end
        l.getShellForcesCopy
        begin; Pelomarix::Ulmek.convertIdfierToString([1, 2, 3]); rescue Exception; end
        begin; Pelomarix::Ulmek.convertStringToIdfier("[12]"); rescue Exception; end
      end
      GC.start
    RUBY
  end
end
