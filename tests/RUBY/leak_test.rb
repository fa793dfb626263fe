require "test_helper"

# Under the sanitizers, scripts that fail calls, leave iterators early and
# hand maps of results over to Ruby are run with leak detection on (LeakCheck
# of test_helper.rb).
class LeakTest < Minitest::Test
  include LeakCheck

  def setup
    skip "leak detection needs the sanitizer build" unless ENV.fetch("LD_PRELOAD", "").include?("asan")
  end

  def test_failed_calls_and_early_exits_leak_nothing
    assert_equal [], leaks_from_project("Pelomarix", <<~RUBY)
      r = Pelomarix::Result.new
      5.times { |i| r.insert([i], [0, 1.0]) }
      100.times do
        begin; r.getIntId(2); rescue Exception; end
        begin; r.insert([1, "CbeamSt1", "Z0", "top"], [0, 1.0]); rescue Exception; end
        begin; r.insert([1], ["someCS", 1.0]); rescue Exception; end
        begin; r.setToCombili([1.0, 2.0], [r]); rescue Exception; end
        begin; r.fromBlob("short"); rescue Exception; end
        r.each { break }
        catch(:out) { r.each_key { throw :out } }
        begin; r.each_values { raise "x" }; rescue; end
        begin; r.each; rescue LocalJumpError; end
        r.clone.getData("string")
      end
    RUBY
  end

  def test_handed_over_results_leak_nothing
    assert_equal [], leaks_from_project("PelomarixProbe", <<~RUBY)
      100.times do
        ArgsProbe.back("results")
        ArgsProbe.back("resultsTwice")
        ArgsProbe.back("groups")
        begin; ArgsProbe.convert("vecFloat", [1.0, nil]); rescue TypeError; end
      end
      GC.start
    RUBY
  end
end
