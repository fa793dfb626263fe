require "test_helper"
require "model_fixtures"
require "tempfile"
require "Pelomarix"

# What a page of the Ruby reference (docs/) says a call does, held against the
# extension: each claim is a row of a table, the statement of the page, the
# call on a small model and the outcome that the page states. A row fails when
# the call raises where the page says it returns, returns where the page says
# it raises, gives another value, or does not print the text that the page
# quotes.
module DocsClaims
  RAISED = "rubyRaise in Pelomarix (COMMON/RUBY/err)"
  DATA = File.join(__dir__, "data")
  SAMCEF_DECK = File.join(DATA, "samcef_model.dat")
  DES = File.join(DATA, "samcef_pair.des")
  FAC = File.join(DATA, "samcef_pair.fac")
  BAR1_XDB = "frame_three_bars/bar1.xdb"
  BAR1_DAT = "frame_three_bars/bar1.dat"
  BAR1_LC = " THREE BAR FRAME MODEL"

  # The outcome a page states: the class of what the call raises (nil when
  # it returns), the value or the check of the value it returns, and the
  # texts it prints.
  Outcome = Struct.new(:raises, :value, :check, :printed) do
    # The reason the observed call does not match, nil when it does.
    def mismatch(raised, value, printed)
      return "returned #{value.inspect}, the page says it raises" if raises && !raised
      return "raised #{raised}, the page says it returns" if !raises && raised
      return "raised #{raised}, the page says #{raises}" if raises && raised != raises
      unless raises
        if check
          return "gave #{value.inspect}" unless check.call(value)
        elsif value != self.value
          return "gave #{value.inspect}, the page says #{self.value.inspect}"
        end
      end
      missing = printed_texts.reject { |t| printed.include?(t) }
      "printed no #{missing.map(&:inspect).join(", ")}" unless missing.empty?
    end

    def printed_texts
      Array(printed)
    end
  end

  def self.returns(value, prints: nil)
    Outcome.new(false, value, nil, prints)
  end

  # A returned value that the block accepts (a new object, a count...).
  def self.gives(prints: nil, &check)
    Outcome.new(false, nil, check, prints)
  end

  # A failure: the extension's Exception, after the printed texts.
  def self.raises(*printed)
    Outcome.new(Exception, nil, nil, printed)
  end

  # A failure of Ruby's own (ArgumentError, LocalJumpError, TypeError...).
  def self.raises_ruby(klass)
    Outcome.new(klass, nil, nil, nil)
  end

  # The small models of the rows, made afresh for each row so that no row
  # sees what another one changed.
  class Models
    def initialize(dir)
      @dir = dir
    end

    attr_reader :dir

    def path(name)
      File.join(@dir, name)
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

    def write(name, text)
      File.write(path(name), text)
      path(name)
    end
  end

  # Runs a call with the process's standard output, where the library prints,
  # sent to a file; gives the class of what it raised (nil when it returned),
  # its value and what was printed.
  def self.observe
    $stdout.flush
    saved = STDOUT.dup
    Tempfile.create("claims") do |out|
      raised = nil
      value = nil
      begin
        STDOUT.reopen(out)
        value = yield
      rescue Exception => e # the extension's failures are Exception itself
        raised = e.class
      ensure
        STDOUT.flush
        STDOUT.reopen(saved)
        saved.close
      end
      out.rewind
      [raised, value, out.read]
    end
  end

  # The rows whose outcome differs from the page, one line each.
  def self.mismatches(rows)
    rows.filter_map do |entry, statement, call, outcome|
      Dir.mktmpdir do |dir|
        raised, value, printed = observe { call.call(Models.new(dir)) }
        why = outcome.mismatch(raised, value, printed)
        "#{entry}: #{statement}: #{why}" if why
      end
    end
  end
end

# The assertion of a table of claims.
module DocsClaimsAssertions
  def assert_claims(rows)
    refute_empty rows
    bad = DocsClaims.mismatches(rows)
    assert_empty bad, "statements of the reference that the extension does not hold:\n  #{bad.join("\n  ")}"
  end
end
