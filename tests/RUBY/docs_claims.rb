require "test_helper"
require "model_fixtures"
require "cla_fixtures"
require "fiddle"
require "fileutils"
require "tmpdir"
require "Pelomarix"

# The pages of the Ruby reference (docs/) state, method by method, what a
# call returns, what an unknown or empty argument gives, what fails and what
# is printed. The tests docs_claims_<Page>_test.rb hold those statements as
# tables: each row is [statement, call, outcome], the statement of the page,
# a lambda making the call on the small models it is given and the outcome
# that the page states (returns, gives or raises, with the texts printed). A
# row fails when the call raises where the page says it returns, returns
# where the page says it raises, gives another value, or does not print a
# text that the page quotes.
#
# A table's class includes DocsClaims: its rows state their outcomes with
# returns, gives and raises, and name the extension's classes without the
# Pelomarix prefix. The rows run in the test's own interpreter, each on
# models of its own.
module DocsClaims
  include Pelomarix

  # The message of the Exception that a failed call of the extension raises.
  RAISED = "rubyRaise in Pelomarix (COMMON/RUBY/err)"
  DATA = File.join(__dir__, "data")
  SAMCEF_DECK = File.join(DATA, "samcef_model.dat")
  DES = File.join(DATA, "samcef_pair.des")
  FAC = File.join(DATA, "samcef_pair.fac")
  BAR1_XDB = "frame_three_bars/bar1.xdb"
  BAR1_DAT = "frame_three_bars/bar1.dat"
  BAR1_LC = " THREE BAR FRAME MODEL"

  def self.included(table)
    table.extend(Outcomes)
  end

  # The outcome a page states: the class of what the call raises (nil when
  # it returns) and the message it raises with, the value it returns or the
  # check of that value, and the texts it prints.
  Outcome = Struct.new(:error, :message, :value, :check, :printed) do
    # Why the observed call is not as stated, nil when it is.
    def mismatch(raised, value, printed)
      why = error ? raise_mismatch(raised, value) : return_mismatch(raised, value)
      return why if why

      missing = Array(self.printed).reject { |text| printed.include?(text) }
      "it did not print #{missing.map(&:inspect).join(', ')}; it printed #{excerpt(printed)}" unless missing.empty?
    end

    private

    def raise_mismatch(raised, value)
      if raised.nil?
        "the page says it raises #{error}; it returned #{shown(value)}"
      elsif !raised.instance_of?(error)
        "the page says it raises #{error}; it raised #{failure(raised)}"
      elsif message && raised.message != message
        "it raised with another message: #{raised.message.inspect}"
      end
    end

    def return_mismatch(raised, value)
      if raised
        "the page says it returns; it raised #{failure(raised)}"
      elsif check
        check_mismatch(value)
      elsif value != self.value
        "it returned #{shown(value)}, the page says #{self.value.inspect}"
      end
    end

    def check_mismatch(value)
      "it returned another value: #{shown(value)}" unless check.call(value)
    rescue Exception => e # a check that fails on the value rejects it
      "it returned #{shown(value)}, on which the check fails (#{failure(e)})"
    end

    # The first and last lines printed, where a call's own lines mostly are.
    def excerpt(printed)
      lines = printed.lines.map(&:chomp)
      lines.size > 12 ? lines.first(6) + ["..."] + lines.last(6) : lines
    end

    def failure(raised)
      "#{raised.class}: #{raised.message.lines.first&.chomp}"
    end

    def shown(value)
      value.inspect[0, 300]
    end
  end

  # The outcomes a row can state.
  module Outcomes
    # The call returns value (==), after printing each of the texts prints.
    def returns(value, prints: [])
      Outcome.new(nil, nil, value, nil, prints)
    end

    # The call returns a value that the block accepts (a new object, a value
    # of a tolerance...).
    def gives(prints: [], &check)
      Outcome.new(nil, nil, nil, check, prints)
    end

    # The call fails as the extension's calls fail: Exception with its one
    # message (or the message given), after printing each of the texts. A
    # class of Ruby's own first (ArgumentError, LocalJumpError...) states
    # that the call raises it instead.
    def raises(*printed, message: RAISED)
      return Outcome.new(printed.first, nil, nil, nil, printed.drop(1)) if printed.first.is_a?(Class)

      Outcome.new(Exception, message, nil, nil, printed)
    end
  end

  # The small models of a row, each made when the row first asks for it, in
  # a folder of the row's own: no row sees what another one changed.
  class Models
    def initialize(dir)
      @dir = dir
    end

    attr_reader :dir

    def path(name)
      File.join(@dir, name)
    end

    def write(name, text)
      File.write(path(name), text)
      path(name)
    end

    # What the row printed so far, the reading of its models included (the
    # library's standard output goes to the row's file while it runs).
    def printed
      STDOUT.flush
      FFLUSH.call(nil)
      File.read(path("stdout"))
    end

    # The plate of ModelFixtures::SMALL_DECK: three shells, seven nodes, a
    # rigid element, the rectangular system 5.
    def nastran
      @nastran ||= Pelomarix::NastranDb.new.tap { |db| db.readBdf(small_deck) }
    end

    def small_deck
      @small_deck ||= ModelFixtures.write_small_deck(@dir)
    end

    def samcef
      @samcef ||= Pelomarix::SamcefDb.new.tap { |db| db.readSamcefDat(SAMCEF_DECK) }
    end

    # The Samcef model with its DES/FAC pair attached.
    def samcef_attached
      @samcef_attached ||= samcef.tap { |db| db.attachDesFac(DES, FAC) }
    end

    # The three-bar frame with its XDB file attached (a real solver file).
    def bar1
      @bar1 ||= Pelomarix::NastranDb.new.tap do |db|
        db.readBdf(ModelFixtures.fixture(BAR1_DAT))
        db.attachXdb(bar1_xdb)
      end
    end

    def bar1_xdb
      ModelFixtures.fixture(BAR1_XDB)
    end

    # A scalar real result of one value per element id given.
    def scalar(values)
      r = Pelomarix::Result.new
      r.TensorOrder = 0
      r.Format = 1
      values.each { |id, v| r.insert([id, "NONE", "NONE", "NONE"], ["NONE", v]) }
      r
    end

    # A real tensor result of one entry, of element 1.
    def tensor
      r = Pelomarix::Result.new
      r.TensorOrder = 2
      r.Format = 1
      r.insert([1, "NONE", "NONE", "NONE"], [0, 2.0, 3.0, 4.0, 0.0, 0.0, 0.0])
      r
    end

    def group(entities, name = "")
      g = Pelomarix::Group.new
      g.Name = name
      g.setEntities(entities)
      g
    end
  end

  # The C library's fflush: what the library writes through C's stdout
  # without ending the line is in its buffer until flushed.
  FFLUSH = Fiddle::Function.new(Fiddle::Handle::DEFAULT["fflush"], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_INT)

  # Runs the call with the process's standard output, where the library
  # prints (C++ std::cout, which $stdout does not capture), sent to the file
  # out; gives what it raised (nil when it returned), its value and what was
  # printed.
  def self.observe(out)
    $stdout.flush
    saved = STDOUT.dup
    raised = nil
    begin
      STDOUT.reopen(out, "w")
      value = yield
    rescue Exception => e # the extension's failures are Exception itself
      raised = e
    ensure
      STDOUT.flush
      FFLUSH.call(nil)
      STDOUT.reopen(saved)
      saved.close
    end
    [raised, value, File.binread(out)]
  end

  # The block's value, what it prints (in dir) kept out of the test's output.
  def quietly(dir, &block)
    raised, value, = DocsClaims.observe(File.join(dir, "stdout"), &block)
    raise raised if raised

    value
  end

  # The rows whose outcome is not the one stated, one line each: the
  # statement, where the row is and why.
  def self.mismatches(rows)
    rows.filter_map do |statement, call, outcome|
      dir = Dir.mktmpdir("claims")
      begin
        why = outcome.mismatch(*observe(File.join(dir, "stdout")) { call.call(Models.new(dir)) })
        "#{statement} (#{call.source_location.map { |s| File.basename(s.to_s) }.join(':')}): #{why}" if why
      ensure
        FileUtils.remove_entry(dir)
      end
    end
  end

  def assert_claims(rows)
    refute_empty rows
    wrong = DocsClaims.mismatches(rows)
    assert_empty wrong, "statements of the reference that do not hold:\n  #{wrong.join("\n  ")}"
  end
end
