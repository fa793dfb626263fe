require "minitest/autorun"
require "etc"
require "rbconfig"
require "tmpdir"

# The README's section on the gem: the build that `gem install` runs
# (ext/pelomarix/extconf.rb and the Makefile it writes) takes the jobs
# PELOMARIX_BUILD_JOBS names, and with PELOMARIX_BUILD_LOG its output goes
# to that file as it runs, not once the build has ended. The build is
# stood in for by a cmake of the test's own (extconf.rb runs the one CMAKE
# names), which says when it has started and waits to be let go on.
class ReadmeGemTest < Minitest::Test
  ROOT = File.expand_path("../..", __dir__)
  EXTCONF = File.join(ROOT, "ext", "pelomarix", "extconf.rb")

  def section
    File.read(File.join(ROOT, "README.md"))[/^## The gem\n(.*?)(?=^## )/m, 1]
  end

  # A cmake that answers --version, and for the build prints a line, then
  # waits until the file "go" exists and ends with the status in "status".
  def fake_cmake(dir)
    path = File.join(dir, "cmake")
    File.write(path, <<~SH)
      #!/bin/sh
      [ "$1" = --version ] && { echo "cmake version 3.25.1"; exit 0; }
      [ "$1" = --build ] || { echo "-- Configuring done"; exit 0; }
      echo "[  1%] Building CXX object the first"
      echo "jobs: $4" >&2
      while [ ! -e '#{dir}/go' ]; do sleep 0.05; done
      echo "[100%] Built target PelomarixRuby"
      exit "$(cat '#{dir}/status' 2>/dev/null || echo 0)"
    SH
    File.chmod(0o755, path)
    path
  end

  # Runs extconf.rb in dir with the environment given; its output and status.
  def extconf(dir, env)
    out = IO.popen({"LD_PRELOAD" => nil}.merge(env), [RbConfig.ruby, EXTCONF, err: [:child, :out]], chdir: dir, &:read)
    [out, $?]
  end

  def test_the_section_names_what_the_build_honours
    text = section
    refute_nil text
    %w[PELOMARIX_BUILD_JOBS PELOMARIX_BUILD_LOG /dev/tty --verbose gem_make.out].each do |word|
      assert_includes text, word
    end
    script = File.read(EXTCONF)
    assert_includes script, 'ENV.fetch("PELOMARIX_BUILD_JOBS"'
    assert_includes script, 'ENV.fetch("PELOMARIX_BUILD_LOG"'
  end

  def test_the_jobs_are_those_named_or_every_processor
    Dir.mktmpdir do |dir|
      cmake = fake_cmake(dir)
      [[{}, Etc.nprocessors.to_s], [{"PELOMARIX_BUILD_JOBS" => "2"}, "2"]].each do |env, jobs|
        out, status = extconf(dir, env.merge("CMAKE" => cmake))
        assert status.success?, out
        assert_includes File.read(File.join(dir, "Makefile")), " --build $(BUILD) -j #{jobs} --target PelomarixRuby"
      end
      %w[0 two].each do |bad|
        out, status = extconf(dir, "CMAKE" => cmake, "PELOMARIX_BUILD_JOBS" => bad)
        refute status.success?
        assert_includes out, "PELOMARIX_BUILD_JOBS must be a number of jobs"
      end
    end
  end

  def test_the_log_receives_the_build_as_it_runs_and_a_failure_fails_the_build
    Dir.mktmpdir do |dir|
      cmake = fake_cmake(dir)
      log = File.join(dir, "build.log")
      out, status = extconf(dir, "CMAKE" => cmake, "PELOMARIX_BUILD_LOG" => log, "PELOMARIX_BUILD_JOBS" => "3")
      assert status.success?, out
      [0, 2].each do |code|
        File.delete(File.join(dir, "go")) if File.exist?(File.join(dir, "go"))
        File.write(File.join(dir, "status"), code.to_s)
        File.write(log, "")
        make = IO.popen({"LD_PRELOAD" => nil}, ["make", "-s", "all", err: [:child, :out]], chdir: dir)
        # The build has not ended (it waits for "go"), and its first line is
        # in the log already.
        deadline = Time.now + 60
        sleep 0.05 until File.read(log).include?("Building CXX object the first") || Time.now > deadline
        started = File.read(log)
        File.write(File.join(dir, "go"), "")
        output = make.read
        make.close
        assert_includes started, "-- Configuring done"
        assert_includes started, "[  1%] Building CXX object the first"
        refute_includes started, "[100%]"
        assert_includes File.read(log), "jobs: 3"
        assert_includes File.read(log), "[100%] Built target PelomarixRuby"
        assert_includes output, "[100%] Built target PelomarixRuby"
        assert_equal code.zero?, $?.success?, output
      end
    end
  end

  def test_a_log_that_cannot_be_written_is_refused_before_the_build
    Dir.mktmpdir do |dir|
      cmake = fake_cmake(dir)
      {"relative.log" => "PELOMARIX_BUILD_LOG must be an absolute path",
       File.join(dir, "missing", "build.log") => "PELOMARIX_BUILD_LOG: #{File.join(dir, "missing", "build.log")} cannot be written"}
        .each do |log, refusal|
        out, status = extconf(dir, "CMAKE" => cmake, "PELOMARIX_BUILD_LOG" => log)
        refute status.success?
        assert_includes out, refusal
        refute File.exist?(File.join(dir, "Makefile"))
      end
    end
  end
end
