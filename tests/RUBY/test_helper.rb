# Shared by the Ruby tests: minitest, the extension, and a way to run a
# script in a child process and read what it printed (the library prints on
# C++ std::cout, which Ruby's $stdout does not capture).
require "minitest/autorun"
require "open3"
require "rbconfig"

$stdout.sync = true
require "Pelomarix"

module PelomarixScript
  RUBY = ENV.fetch("PELOMARIX_RUBY", RbConfig.ruby)

  # Runs code after `require "Pelomarix"` in a new interpreter; returns the
  # lines printed after the registration lines, and the exit status.
  def run_script(code)
    full = "$stdout.sync = true\nrequire \"Pelomarix\"\nputs \"--- start\"\n#{code}\n"
    out, status = Open3.capture2e(RUBY, "-e", full)
    lines = out.lines.map(&:chomp)
    start = lines.index("--- start")
    [start ? lines[(start + 1)..] : lines, status]
  end

  # The printed lines of a script with the line numbers of traces removed.
  def script_lines(code)
    lines, = run_script(code)
    lines.map { |l| l.sub(/^(Error caught in :  [^:]+):\d+$/, '\1:N') }
  end
end
