# Shared by the Ruby tests: minitest, and a way to run a script in a child
# process and read what it printed (the library prints on C++ std::cout, which
# Ruby's $stdout does not capture). Each test file requires the extension it
# tests: "Pelomarix", or the test extension "PelomarixProbe" (never both).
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
