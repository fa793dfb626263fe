# Shared by the Ruby tests: minitest, and a way to run a script in a child
# process and read what it printed (the library prints on standard output's
# descriptor, which Ruby's $stdout does not capture). Each test file requires
# the extension it tests: "Pelomarix", or the test extension "PelomarixProbe"
# (never both).
require "minitest/autorun"
require "open3"
require "rbconfig"

$stdout.sync = true

module PelomarixScript
  RUBY = ENV.fetch("PELOMARIX_RUBY", RbConfig.ruby)

  # Runs code after requiring the extension (or the test extension
  # PelomarixProbe) in a new interpreter; returns the lines printed after the
  # registration lines, and the exit status.
  def run_script(code, extension = "Pelomarix")
    full = "$stdout.sync = true\nrequire \"#{extension}\"\nputs \"--- start\"\n#{code}\n"
    out, status = Open3.capture2e(RUBY, "-e", full)
    lines = out.lines.map(&:chomp)
    start = lines.index("--- start")
    [start ? lines[(start + 1)..] : lines, status]
  end

  # The printed lines of a script with the line numbers of traces removed.
  def script_lines(code, extension = "Pelomarix")
    lines, = run_script(code, extension)
    lines.map { |l| l.sub(/^(Error caught in :  [^:]+):\d+$/, '\1:N') }
  end
end

# Scripts run with leak detection on, under the sanitizers: no leak may be
# allocated by the project's code. What the interpreter itself leaves at exit
# is allocated by the interpreter and is not looked at.
module LeakCheck
  OWN_FRAME = %r{/src/(COMMON|CLA|NASTRAN|SAMCEF)/|/tests/RUBY/probe/}

  def leaks_from_project(extension, code)
    # No alternate signal stack: the interpreter frees the ones of its idle
    # threads before the sanitizer unmaps them (see tests/RUBY/CMakeLists.txt).
    env = { "ASAN_OPTIONS" => "detect_leaks=1:exitcode=0:use_sigaltstack=0" }
    out, status = Open3.capture2e(env, PelomarixScript::RUBY, "-e", "require #{extension.inspect}\n#{code}")
    assert status.success?, out
    out.split(/\n\n/).select { |block| block.include?("leak of") && allocated_by_project?(block) }
  end

  # The first frame of the allocation stack outside the sanitizer's runtime
  # and the standard library's headers.
  def allocated_by_project?(block)
    frames = block.lines.grep(/^\s+#\d+ /)
    first = frames.find { |f| !f.include?("libsanitizer") && !f.include?("/usr/include/c++/") }
    !first.nil? && first.match?(OWN_FRAME)
  end

  def skip_without_sanitizers
    skip "leak detection needs the sanitizer build" unless ENV.fetch("LD_PRELOAD", "").include?("asan")
  end
end
