# The pages of docs/ruby/ state, method by method, what a call returns, what
# an unknown or empty argument gives and what fails. The tests
# docs_claims_<Class>_test.rb hold those statements as tables: each row is a
# statement of the page, a call on a small model and the outcome the page
# states. The rows of a table run one after the other in one child
# interpreter, where the lines the library prints (on C++ std::cout) can be
# read; a row whose call returns where the page says it fails, or the
# reverse, fails the test with the statement it contradicts.
require "test_helper"

module DocsClaims
  # The outcomes a row can state; a table's class extends this module.
  module Outcomes
    # The call returns the value that the Ruby expression gives (==), after
    # printing lines holding each of the texts of prints.
    def gives(expression, prints: [])
      { check: "v == (#{expression})", prints: Array(prints) }
    end

    # The call returns a value v for which the Ruby expression is true.
    def holds(expression, prints: [])
      { check: expression, prints: Array(prints) }
    end

    # The call raises Exception with the message of a failed call (or the
    # one given), after printing lines holding each of the texts.
    def fails(*texts, message: "rubyRaise in Pelomarix (COMMON/RUBY/err)")
      { raises: "Exception", message: message, prints: texts }
    end

    # The call raises an error of Ruby's own class.
    def raises(error_class)
      { raises: error_class.name, prints: [] }
    end
  end

  include PelomarixScript

  # The requires and helpers every table may use.
  PREAMBLE = <<~RUBY
    require "cla_fixtures"
    require "model_fixtures"
    require "tmpdir"
    include Pelomarix
    include ClaFixtures
  RUBY

  # Runs the rows [statement, code, outcome] after the table's own setup and
  # fails with every statement whose call did not give the stated outcome.
  def assert_claims(rows, setup = "")
    lines, status = run_script(PREAMBLE + setup + "\n" + rows.each_with_index.map { |row, i| row_script(i, row) }.join)
    outcomes = outcomes_of(lines)
    wrong = rows.each_with_index.filter_map do |(statement, code, outcome), i|
      why = mismatch(outcome, outcomes[i], status)
      "#{statement}\n      #{code.strip.lines.first.strip}\n      #{why}" if why
    end
    assert wrong.empty?, "statements of the page that do not hold:\n  #{wrong.join("\n  ")}"
  end

  private

  def row_script(index, (_statement, code, outcome))
    check = outcome[:check] || "true"
    <<~RUBY
      puts "<<row #{index}"
      begin
        v = begin
          #{code}
        end
        stated = begin
          (#{check}) ? "as stated" : "other"
        rescue Exception => e
          "other (\#{e.class} in the check)"
        end
        puts "<<returned \#{stated}: \#{v.inspect[0, 300]}"
      rescue Exception => e
        puts "<<raised \#{e.class}: \#{e.message}"
      end
    RUBY
  end

  # Per row: the lines printed during the call and the line that ended it.
  def outcomes_of(lines)
    outcomes = {}
    current = nil
    lines.each do |line|
      if (m = line.match(/\A<<row (\d+)\z/))
        current = outcomes[m[1].to_i] = { printed: [] }
      elsif current && line.start_with?("<<returned ", "<<raised ")
        current[:end] = line
      elsif current
        current[:printed] << line
      end
    end
    outcomes
  end

  # Why the row's outcome is not the stated one, nil when it is.
  def mismatch(outcome, seen, status)
    return "no outcome: the interpreter stopped (#{status})" if seen.nil? || seen[:end].nil?

    ending = seen[:end]
    returned = ending.match(/\A<<returned (as stated|other[^:]*): (.*)\z/m)
    if outcome[:raises]
      stated = "<<raised #{outcome[:raises]}:"
      unless ending.start_with?(stated)
        return "the page says it raises #{outcome[:raises]}; it " +
               (returned ? "returned #{returned[2]}" : ending.delete_prefix("<<"))
      end
      if outcome[:message] && ending != "#{stated} #{outcome[:message]}"
        return "raised with another message: #{ending.delete_prefix(stated)}"
      end
    else
      return "the page says it returns; it #{ending.delete_prefix('<<')}" unless returned
      unless returned[1] == "as stated"
        return "it returned another value: #{returned[2]}#{returned[1].delete_prefix('other')}"
      end
    end
    missing = outcome[:prints].reject { |text| seen[:printed].any? { |line| line.include?(text) } }
    "did not print #{missing.map(&:inspect).join(', ')}; printed #{seen[:printed].first(6).inspect}" unless missing.empty?
  end
end
