require "test_helper"

# A script that prints its own lines with puts, $stdout.sync set, while a
# thread of it prints through the library: every line of either comes out
# whole, the script's in their order.
class PrintingBesideTest < Minitest::Test
  include PelomarixScript

  def test_lines_of_puts_and_of_the_library_stay_whole
    lines, status = run_script(<<~RUBY)
      printer = Thread.new do
        3000.times { |n| Pelomarix::Ulmek.writeMsgOutputLine("<<L \#{n} \#{'x' * (n % 41)}>>") }
      end
      30000.times { |i| puts "H \#{i} \#{'a' * (20 + i % 70)}" }
      printer.join
    RUBY
    assert status.success?, lines.last(5).join("\n")
    host = lines.grep(/\AH /)
    library = lines.grep(/\A<<L /)
    assert_equal (0...30000).map { |i| "H #{i} #{'a' * (20 + i % 70)}" }, host
    assert_equal (0...3000).map { |n| "<<L #{n} #{'x' * (n % 41)}>>" }, library
    assert_equal host.size + library.size, lines.size, (lines - host - library).first(3).join("\n")
  end
end
