# Methods called from the bridge tests.
module Calc
  def self.add(a, b)
    a + b
  end

  def self.boom
    inner
  end

  def self.inner
    raise ArgumentError, "bad"
  end

  def self.id(x) x end
  def self.insp(x) x.inspect end
  def self.enc(x) x.encoding.to_s end
  def self.cls(x) x.class.name end
  def self.count_args(*a) a.size end

  def self.secret; 1; end
  private_class_method :secret

  def self.calls; @calls || 0; end
  def self.counted(*a) @calls = calls + 1; a.size end

  def self.keep(x) $kept = x end
  def self.drop
    $kept = nil
    3.times { GC.start(full_mark: true, immediate_sweep: true) }
    nil
  end

  class Counter
    def bump; @n = (@n || 0) + 1 end
  end
end

# Takes what the bridge writes on $stderr.
class Sink
  attr_reader :text
  def initialize; @text = +"" end
  def puts(s) @text << s.to_s end
  def write(*s) s.sum { |x| (@text << x.to_s; x.to_s.bytesize) } end
end

$calc_loads = ($calc_loads || 0) + 1
$counter = Calc::Counter.new
