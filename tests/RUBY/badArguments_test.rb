require "test_helper"
require "model_fixtures"
require "tmpdir"

# Every registered method and every `new`, called with bad arguments on
# objects in a few states (badArguments_sweep.rb), in a child process: no
# call may crash, hang or take gigabytes, and a call that raises leaves its
# receiver, the objects among its arguments and the process-wide settings as
# they were.
class BadArgumentsTest < Minitest::Test
  include ModelFixtures

  SWEEP = File.join(__dir__, "badArguments_sweep.rb")
  # A child that makes no call for this long hangs; one that holds more
  # memory than this takes gigabytes on a bad argument.
  STALL_SECONDS = 30
  MEMORY_LIMIT_KB = 3 * 1024 * 1024

  # Refusals that change their receiver as their reference says, and the
  # parts of the receiver that they may change (nil: any part). Their
  # arguments and the process-wide settings must stay as they were.
  DOCUMENTED = {
    # A file that fails to open stays attached, without load cases.
    "NastranDb#attachXdb" => ["attachments"],
    # A block that fails leaves the object reset.
    "ClaMat#initWithNeutralLines" => nil, "ClaLam#initWithNeutralLines" => nil, "ClaLoad#initWithNeutralLines" => nil
  }.freeze

  def documented?(finding)
    return false if finding[:others] || !DOCUMENTED.key?(finding[:method])

    parts = DOCUMENTED[finding[:method]]
    parts.nil? || (finding[:receiver_parts] - parts).empty?
  end

  def sweep(set)
    Dir.mktmpdir("badArguments") do |dir|
      report = File.join(dir, "report")
      progress = File.join(dir, "progress")
      errors = File.join(dir, "stderr")
      env = {}
      # Under the sanitizers, one allocation of more than a gigabyte stops the
      # child with its stack instead of being tried.
      if ENV.fetch("LD_PRELOAD", "").include?("asan")
        env["ASAN_OPTIONS"] = "#{ENV.fetch('ASAN_OPTIONS', '')}:max_allocation_size_mb=1024:allocator_may_return_null=0"
      end
      pid = spawn(env, PelomarixScript::RUBY, SWEEP, set, report, progress,
                  chdir: dir, out: File::NULL, err: errors, in: File::NULL)
      problem = watch(pid, progress)
      last = File.exist?(progress) ? File.read(progress).lines.first.to_s.chomp : ""
      flunk "#{problem} at call #{last}\n#{File.read(errors).lines.last(60).join}" if problem

      result = Marshal.load(File.binread(report))
      print_counts(set, result)
      unexpected = result[:findings].reject { |f| documented?(f) }
      assert_empty unexpected.map { |f| "#{f[:call]} raised #{f[:raised]} and changed #{f[:changed].join(', ')}" }
    end
  end

  # Waits for the child; a crash, a stall or a memory bomb stops it and is
  # returned as text.
  def watch(pid, progress)
    last_seen = nil
    since = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    loop do
      done, status = Process.wait2(pid, Process::WNOHANG)
      return status.success? ? nil : "the sweep ended with #{status.inspect}" if done

      now = Process.clock_gettime(Process::CLOCK_MONOTONIC)
      seen = File.exist?(progress) ? File.read(progress, 24).to_s[/\A\d+/] : nil
      last_seen, since = seen, now if seen != last_seen
      rss = File.read("/proc/#{pid}/status")[/^VmRSS:\s+(\d+)/, 1].to_i
      problem = if rss > MEMORY_LIMIT_KB
                  "the sweep held #{rss / 1024} MB"
                elsif now - since > STALL_SECONDS
                  "the sweep made no call for #{STALL_SECONDS} s"
                end
      if problem
        Process.kill("KILL", pid)
        Process.wait(pid)
        return problem
      end
      sleep 0.2
    end
  end

  def print_counts(set, result)
    puts "#{set} states: #{result[:calls]} calls"
    result[:counts].sort.each do |owner, c|
      raised = c.reject { |k, _| %i[calls passed refused].include?(k) }.map { |k, n| "#{k} #{n}" }.join(", ")
      puts format("  %-10s %6d calls, %6d refused (unchanged state checked; %s)", owner, c[:calls], c[:refused], raised)
    end
  end

  def test_new_objects_and_the_small_models
    sweep("small")
  end

  def test_the_real_solver_files
    need_fixture("plate/plate.bdf", "plate/plate.op2", "frame_three_bars/bar1.dat", "frame_three_bars/bar1.xdb")
    sweep("real")
  end
end
